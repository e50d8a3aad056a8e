// The directories of the start-up configuration and of the installed data.
#include "base/paths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

char config_dir[512] = "";

namespace {

char data_dir[512] = "";
bool data_dir_known = false;

bool put(char* out, const char* format, const char* a, const char* b = "") {
    const int n = std::snprintf(out, 512, format, a, b);
    return n > 0 && n < 512;
}

}  // namespace

const char* installed_data_dir() {
    if (data_dir_known) return data_dir;
    data_dir_known = true;
    char exe[512];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return data_dir;
    exe[n] = 0;
    // PREFIX/games/vorlane: two components off, then share/games/vorlane.
    for (int cut = 0; cut < 2; cut++) {
        char* slash = std::strrchr(exe, '/');
        if (!slash) return data_dir;
        *slash = 0;
    }
    if (!put(data_dir, "%s/share/games/vorlane", exe)) data_dir[0] = 0;
    return data_dir;
}

int config_search_dirs(char dirs[][512]) {
    int n = 0;
    if (!getcwd(dirs[n], 512)) std::strcpy(dirs[n], ".");   // the first is always the working directory
    n++;
    // The configuration home must be absolute to count; a relative one is ignored.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && xdg[0] == '/') {
        if (put(dirs[n], "%s/vorlane", xdg)) n++;
    } else if (home && home[0]) {
        if (put(dirs[n], "%s/.config/vorlane", home)) n++;
    }
    if (installed_data_dir()[0] && put(dirs[n], "%s", installed_data_dir())) n++;
    return n;
}
