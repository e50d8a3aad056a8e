// Chunked interpretation of long command texts, cutting only between commands.
#include "driver/command_stream.h"

#include <cstring>

#include "driver/console.h"
#include "driver/interpreter.h"

namespace {

int count_words(const char* text, int length) {
    int n = 0;
    bool in_word = false;
    for (int i = 0; i < length; i++) {
        bool sep = is_word_separator(text[i]);
        if (!sep && !in_word) n++;
        in_word = !sep;
    }
    return n;
}

// Interprets every complete command of the text. A trailing word without a separator
// after it may go on in the next piece, and a command whose arguments may go on there
// too waits; both stay in the text.
void run_complete(CommandStream& s) {
    int cut = s.length;
    while (cut > 0 && !is_word_separator(s.text[cut - 1])) cut--;
    char work[command_text_size];
    std::memcpy(work, s.text, cut);
    work[cut] = 0;
    char* words[max_words];
    int n = tokenize(work, words) - 1;
    int done = n;
    if (!parse_complete_commands(words, &done)) {
        s.stopped = true;
        s.length = 0;
        return;
    }
    // The kept words and the fragment take no more room than they did.
    char rest[command_text_size];
    int length = 0;
    for (int i = done; i < n; i++) {
        int w = int(std::strlen(words[i]));
        std::memcpy(rest + length, words[i], w);
        length += w;
        rest[length++] = ' ';
    }
    std::memcpy(rest + length, s.text + cut, s.length - cut);
    length += s.length - cut;
    std::memcpy(s.text, rest, length);
    s.length = length;
    s.text[length] = 0;
}

void run_all(CommandStream& s) {
    char* words[max_words];
    s.text[s.length] = 0;
    tokenize(s.text, words);
    if (!parse_commands(words)) s.stopped = true;
    s.length = 0;
    s.text[0] = 0;
}

bool fits(const CommandStream& s, const char* piece, int length) {
    if (s.length + length >= command_text_size) return false;
    int words = count_words(s.text, s.length) + count_words(piece, length);
    if (s.length > 0 && length > 0 && !is_word_separator(s.text[s.length - 1]) && !is_word_separator(piece[0]))
        words--;   // the piece goes on with the last word
    return words < max_words;
}

void append_part(CommandStream& s, const char* piece, int length) {
    for (int attempt = 0; !s.stopped; attempt++) {
        if (fits(s, piece, length)) {
            std::memcpy(s.text + s.length, piece, length);
            s.length += length;
            s.text[s.length] = 0;
            return;
        }
        // First make room by running what is complete; if a pending command still
        // fills the buffer, run it with the words it has.
        if (attempt == 0)
            run_complete(s);
        else
            run_all(s);
    }
}

}  // namespace

void stream_begin(CommandStream& s) {
    s.length = 0;
    s.text[0] = 0;
    s.stopped = false;
}

void stream_append(CommandStream& s, const char* piece) {
    // Parts of at most 255 characters always fit into an emptied buffer.
    int length = int(std::strlen(piece));
    for (int at = 0; at < length; at += max_line - 1) {
        int part = length - at < max_line - 1 ? length - at : max_line - 1;
        append_part(s, piece + at, part);
    }
}

bool stream_finish(CommandStream& s) {
    if (!s.stopped && s.length > 0) run_all(s);
    return !s.stopped;
}
