// The start-up shared by the targets that run the engine itself: tables, caches and a
// scratch directory, once before the first input.
#include "engine_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::engine_start(argc, argv);
    return 0;
}
