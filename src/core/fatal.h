#pragma once
// The run-time error report: an I/O failure that the program cannot go on from.
// It shows the error code and ends the program with that code.
#include <functional>
#include <string>

namespace zelt {

// Shows "Runtime error <code>" and ends. The windowing layer installs a reporter
// that shows a message box; tests install one that throws.
[[noreturn]] void FatalRunTimeError(int code);

using FatalReporter = std::function<void(int code, const std::string& text)>;
void SetFatalReporter(FatalReporter reporter);  // an empty reporter restores the default

std::string RunTimeErrorText(int code);  // "Runtime error <code>"

// Ends the program at once with the exit code (used before any window exists).
// Tests install a hook that throws instead.
[[noreturn]] void EndProgram(int code);
using EndProgramHook = std::function<void(int code)>;
void SetEndProgramHook(EndProgramHook hook);

}  // namespace zelt
