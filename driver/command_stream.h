// Feeding a command text of any length to the interpreter through the fixed
// 2048-byte text buffer and 256-entry word list. Pieces (lines of the configuration
// file, command-line arguments) are collected; when the next piece does not fit, the
// commands already complete are interpreted and only the rest is kept, so a command
// is never split from its arguments and the whole text behaves as one stream.
#pragma once

constexpr int command_text_size = 2048;

struct CommandStream {
    char text[command_text_size];
    int length;
    bool stopped;   // the interpreter returned stop; the rest is dropped
};

void stream_begin(CommandStream& s);
void stream_append(CommandStream& s, const char* piece);   // copied as is, no separator added
bool stream_finish(CommandStream& s);                      // false: the interpreter said stop
