// Process entry: start-up in its fixed order, then the input loop.
#include <cstdio>

#include "driver/console.h"
#include "driver/interpreter.h"

int main() {
    print_std("feature done=0\n");
    char line[max_line];
    char* words[max_words];
    while (std::fgets(line, sizeof line, stdin)) {
        tokenize(line, words);
        if (!parse_commands(words)) break;
    }
    return 0;
}
