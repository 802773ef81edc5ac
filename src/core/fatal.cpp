#include "core/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace zelt {
namespace {
FatalReporter& Reporter() {
    static FatalReporter r;
    return r;
}
EndProgramHook& EndHook() {
    static EndProgramHook h;
    return h;
}
}  // namespace

void SetEndProgramHook(EndProgramHook hook) { EndHook() = std::move(hook); }

void EndProgram(int code) {
    if (EndHook()) EndHook()(code);
    std::fflush(nullptr);
    std::_Exit(code);
}

std::string RunTimeErrorText(int code) { return "Runtime error " + std::to_string(code); }

void SetFatalReporter(FatalReporter reporter) { Reporter() = std::move(reporter); }

void FatalRunTimeError(int code) {
    std::string text = RunTimeErrorText(code);
    if (Reporter()) Reporter()(code, text);  // may throw (tests) or show a box
    std::fprintf(stderr, "%s\n", text.c_str());
    // No static destructors: the windowing layer's objects must not be torn down
    // from inside one of its own handlers.
    std::fflush(nullptr);
    std::_Exit(code == 0 ? 1 : code);
}

}  // namespace zelt
