// The search's thinking-line hook: the XBoard format, or the UCI info line in UCI mode.
#pragma once

struct ThinkingLine;

void print_thinking(const ThinkingLine& t);
