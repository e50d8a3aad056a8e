// Where the engine's files are: the installed data directory and the directory the
// start-up configuration came from.
#pragma once
#include <cstddef>

// PREFIX/share/games/vorlane beside the running program PREFIX/games/vorlane (make
// install, the Debian package): found from the program's own path, so that an install
// under any prefix finds its data. Empty when the program's path cannot be read.
const char* installed_data_dir();
// The absolute directory vorlane.ini was read from (the working directory from then on);
// empty before it was found.
extern char config_dir[512];

// The directories vorlane.ini is looked for in, in order: the working directory, the
// user's configuration directory ($XDG_CONFIG_HOME/vorlane, else ~/.config/vorlane) and
// the installed data directory. Returns how many went into dirs (at most 3; the first is
// the working directory); one that cannot be named (no HOME, a name too long) is left out.
constexpr int config_dir_count = 3;
int config_search_dirs(char dirs[][512]);
