// The search's thinking-line hook: the XBoard format, or the UCI info line in UCI mode.
#pragma once

struct ThinkingLine;
struct ProgressLine;

void print_thinking(const ThinkingLine& t);
// The progress hook: UCI's currmove and counters lines; nothing under XBoard.
void print_progress(const ProgressLine& p);
