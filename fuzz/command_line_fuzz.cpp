// Fuzz target: any bytes as a command line, the arguments split at zero bytes. The
// parser always ends; an unknown option put first is always the error it reports;
// and parsing is the same every time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) args.emplace_back();
        else args.back() += static_cast<char>(data[i]);
    }
    const zelt::CommandLine line = zelt::ParseCommandLine(args);
    const zelt::CommandLine again = zelt::ParseCommandLine(args);
    if (line.error != again.error || line.help != again.help || line.version != again.version || line.dir != again.dir)
        __builtin_trap();
    if (line.error.empty() && !line.dir.empty()) {
        bool named = false;
        for (const auto& a : args) named = named || a == line.dir || a == "--dir=" + line.dir;
        if (!named) __builtin_trap();  // the folder comes from the line itself
    }
    std::vector<std::string> wrong = {"--no-such-option"};
    wrong.insert(wrong.end(), args.begin(), args.end());
    if (zelt::ParseCommandLine(wrong).error != "unknown option --no-such-option") __builtin_trap();
    return 0;
}
