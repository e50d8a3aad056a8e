// EPD files from arbitrary bytes: "runeval" (evaluation of every position and of its
// mirror image) and "runsearch" at depth 1 over the same file.
#include "driver/commands.h"
#include "engine_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzz::write_file("in.epd", data, size)) return 0;
    char name[] = "in.epd";
    for (CommandFn run : {cmd_runeval, cmd_runsearch}) {
        char* words[] = {name, nullptr};
        CommandArgs args{words, 0, false};
        pv_style = run == cmd_runeval ? 0 : 1;
        fuzz::depth_limit(1);
        run(args);
    }
    pv_style = 0;
    return 0;
}
