// Loading the outside bitbase library on a thread of its own.
#include "bitbase/bitbase.h"
#include "bitbase/library_file.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/io.h"

char egbb_path[256] = "./egbb/";
char egbb_library_dir[256] = "";
int32_t egbb_cache_size = 4;
std::atomic<int32_t> egbb_load_type{1};
std::atomic<int32_t> egbb_loaded{0};
ProbeEgbbFn probe_egbb = nullptr;
std::atomic<bool> bitbase_loader_started{false};
std::atomic<bool> bitbases_ready{false};

namespace {

void* loader_thread(void*) {
    bitbase_loader();
    return nullptr;
}

}  // namespace

int load_bitbases(const char* directory, int cache_bytes) {
    return load_bitbases_from(directory, directory, cache_bytes);
}

int load_bitbases_from(const char* directory, const char* data_directory, int cache_bytes) {
    size_t length = std::strlen(directory);
    size_t name_length = std::strlen(egbb_library_name);
    bool add_separator = length > 0 && directory[length - 1] != '/' && directory[length - 1] != '\\';
    if (length + (add_separator ? 1 : 0) + name_length + 1 > size_t(egbb_name_size)) {
        print_std("egbb_path too long: EgbbProbe not Loaded!\n");
        return 0;
    }
    char name[egbb_name_size];
    std::memcpy(name, directory, length);
    if (add_separator) name[length++] = std::strchr(directory, '\\') ? '\\' : '/';
    std::memcpy(name + length, egbb_library_name, name_length + 1);

    // Files from elsewhere need that place to be there.
    struct stat data_dir;
    const bool data_there = std::strcmp(directory, data_directory) == 0 ||
                            (stat(data_directory, &data_dir) == 0 && S_ISDIR(data_dir.st_mode));
    void* library = data_there && library_file_is_whole(name) ? dlopen(name, RTLD_LAZY) : nullptr;
    if (!library) {
        print_std("EgbbProbe not Loaded!\n");
        return 0;
    }
    auto load = reinterpret_cast<LoadEgbbFn>(dlsym(library, "load_egbb_5men"));
    auto probe = reinterpret_cast<ProbeEgbbFn>(dlsym(library, "probe_egbb_5men"));
    if (!load || !probe) {
        // Half a library is no library: call nothing in it.
        dlclose(library);
        print_std("EgbbProbe not Loaded!\n");
        return 0;
    }
    probe_egbb = probe;
    char path[sizeof egbb_path];
    std::strncpy(path, data_directory, sizeof path - 1);
    path[sizeof path - 1] = 0;
    load(path, cache_bytes, egbb_load_type);
    return 1;
}

void bitbase_loader() {
    int32_t t0 = get_time();
    int cache_bytes = int32_t(uint32_t(egbb_cache_size) << 20);
    // Code is loaded only from where the start-up configuration put the bitbases: a path
    // a GUI names later moves the data files, not the library.
    if (!egbb_library_dir[0]) std::snprintf(egbb_library_dir, sizeof egbb_library_dir, "%s", egbb_path);
    egbb_loaded = load_bitbases_from(egbb_library_dir, egbb_path, cache_bytes);
    print_std("loading_time = %ds\n", (ms_since(t0)) / 1000);
    bitbases_ready = true;
}

void start_bitbase_loader() {
    bitbase_loader_started = true;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, loader_thread, nullptr) == 0)
        pthread_detach(thread);
    else
        bitbase_loader();   // no thread to be had: load on this one
}

void reload_bitbases() {
    bitbases_ready = false;
    egbb_loaded = 0;
    start_bitbase_loader();
}

// Returns only after bitbase_loader has run to its end, so the loader must have been started
// before.
void wait_for_bitbases() {
    while (!bitbases_ready) usleep(100000);
}
