// PGN move text: comments, variations, move numbers and annotations around the moves.
#include <cctype>
#include <cstring>

#include "book/book.h"

namespace {

// Enough to drive any learn value to its 16-bit top; more '!' change nothing.
constexpr int max_annotation_factor = 1 << 30;

struct TokenSink {
    PgnToken* out;
    int count;
};

// A word that may be a move: move numbers, glyphs and results drop out, annotations
// become the factor.
void take_candidate(TokenSink& sink, char* word) {
    char* t = word;
    char* q = t;
    while (std::isdigit(static_cast<unsigned char>(*q))) q++;
    if (*q == '.') {   // "12.", "12.Nf3", "12...Nf6", "...Nf6"
        while (*q == '.') q++;
        t = q;
    }
    if ((q = std::strchr(t, '$'))) *q = 0;   // numeric annotation glyph
    if (!*t) return;
    if (std::strchr(t, '.') || std::strchr(t, '*') || (std::strchr(t, '-') && std::strchr(t, '1'))) return;
    int factor = 1;
    if ((q = std::strchr(t, '?'))) {
        *q = 0;
        factor = 0;
    }
    if ((q = std::strchr(t, '!'))) {
        *q = 0;
        factor *= 4;
        for (q++; *q == '!'; q++)
            if (factor < max_annotation_factor) factor *= 4;
    }
    if (sink.count < max_pgn_tokens) sink.out[sink.count++] = PgnToken{t, factor};
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool is_bracket(char c) { return c == '(' || c == ')'; }

// Variation brackets of a word, those inside a brace comment not counted.
bool count_brackets(const PgnState& st, const char* word, int& depth) {
    bool in_comment = st.comment_depth > 0, any = false;
    for (const char* c = word; *c; c++) {
        if (*c == '{') in_comment = true;
        else if (*c == '}') in_comment = false;
        else if (!in_comment && is_bracket(*c)) {
            any = true;
            if (*c == '(') depth++;
            else if (depth > 0) depth--;
        }
    }
    return any;
}

// The parts of a word outside every variation are candidates, in order.
void split_variations(PgnState& st, TokenSink& sink, char* word) {
    char* part = nullptr;
    for (char* c = word;; c++) {
        char ch = *c;
        if (ch == 0 || is_bracket(ch)) {
            if (part) {
                *c = 0;
                take_candidate(sink, part);
                part = nullptr;
            }
            if (ch == 0) break;
            if (ch == '(') st.variation_depth++;
            else if (st.variation_depth > 0) st.variation_depth--;
        } else if (st.variation_depth == 0 && !part) {
            part = c;
        }
    }
}

// One word; false when the rest of the line is a ';' comment.
bool take_word(PgnState& st, TokenSink& sink, char* word) {
    bool rest_is_comment = false;
    bool in_comment = st.comment_depth > 0;
    for (char* c = word; *c; c++) {
        if (*c == '{') in_comment = true;
        else if (*c == '}') in_comment = false;
        else if (*c == ';' && !in_comment) {
            *c = 0;
            rest_is_comment = true;
            break;
        }
    }
    if (!*word) return !rest_is_comment;

    bool open = std::strchr(word, '{'), close = std::strchr(word, '}');
    if (open || close) {
        int before = st.variation_depth;
        bool brackets = count_brackets(st, word, st.variation_depth);
        if (open) st.comment_depth++;
        if (close && st.comment_depth > 0) st.comment_depth--;   // a stray '}' closes nothing
        if (!close && st.comment_depth <= 0 && !brackets && before == 0) take_candidate(sink, word);
    } else if (st.comment_depth <= 0) {
        if (std::strpbrk(word, "()")) split_variations(st, sink, word);
        else if (st.variation_depth == 0) take_candidate(sink, word);
    }
    return !rest_is_comment;
}

}  // namespace

int pgn_move_tokens(PgnState& st, char* line, PgnToken* out) {
    TokenSink sink{out, 0};
    char* p = line;
    for (;;) {
        p += std::strspn(p, " \t\r\n");
        if (!*p) break;
        char* word = p;
        p += std::strcspn(p, " \t\r\n");
        bool more = *p != 0;
        if (more) *p++ = 0;
        if (!take_word(st, sink, word) || !more) break;
    }
    return sink.count;
}

int pgn_result_tag(const char* line) {
    if (line[0] != '[' || std::strncmp(line + 1, "Result ", 7) != 0) return -1;
    if (std::strlen(line) < 9) return 0;
    const char* v = line + 9;
    if (std::strncmp(v, "1-0", 3) == 0) return 1;
    if (std::strncmp(v, "0-1", 3) == 0) return 2;
    if (std::strncmp(v, "1/2-1/2", 7) == 0) return 3;
    return 0;
}

char* pgn_next_piece(PgnLines& in, bool* line_start) {
    char* buffer = in.buffer;
    size_t have = size_t(in.carried_length);
    std::memcpy(buffer, in.carried, have);
    in.carried_length = 0;
    *line_start = in.at_line_start;
    if (!std::fgets(buffer + have, int(sizeof in.buffer - have), in.file)) {
        if (have == 0) return nullptr;
        buffer[have] = 0;   // the file ended inside a word carried over
        in.at_line_start = true;
        return buffer;
    }
    size_t n = have + std::strlen(buffer + have);
    bool continues = n == sizeof in.buffer - 1 && buffer[n - 1] != '\n';
    in.at_line_start = !continues;
    if (continues) {
        // The word cut at the buffer's end goes whole into the next piece, unless the
        // piece is all one word.
        size_t cut = n;
        while (cut > 0 && !is_blank(buffer[cut - 1])) cut--;
        if (cut > 0) {
            in.carried_length = int(n - cut);
            std::memcpy(in.carried, buffer + cut, n - cut);
            buffer[cut] = 0;
        }
    }
    if (in.at_file_start) {
        in.at_file_start = false;
        if (std::strncmp(buffer, "\xEF\xBB\xBF", 3) == 0) buffer += 3;   // UTF-8 byte-order mark
    }
    return buffer;
}
