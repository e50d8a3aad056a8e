// Game flow around the search: results, thinking, pondering, analysis.
#pragma once
#include "commands.h"

struct Searcher;
struct Board;

int get_result(Searcher& s, bool print);   // a GameResult
void write_game_record(const Board& b);
void think();
void ponder();
CommandResult analyse();   // its end decides what parse_commands does next
