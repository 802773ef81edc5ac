#include "shell/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#ifndef ZELT_VERSION
#define ZELT_VERSION "0.0.0"
#endif

namespace zelt {

const std::vector<OptionSpec>& CommandLineOptions() {
    static const std::vector<OptionSpec> options = {
        {"--help", OptionArgument::None, "", "show this help and end",
         [](CommandLine& c, const std::string&) { c.help = true; return std::string(); }},
        {"--version", OptionArgument::None, "", "show the version and end",
         [](CommandLine& c, const std::string&) { c.version = true; return std::string(); }},
        {"--dir", OptionArgument::Required, "DIR", "work in the folder DIR (options, star fields, help texts)",
         [](CommandLine& c, const std::string& value) {
             if (value.empty()) return std::string("--dir needs a folder name");
             c.dir = value;
             return std::string();
         }},
        {"--answer-key", OptionArgument::Optional, "FIELD",
         "print the answer key of a star field (default: the start field) as CSV and end",
         [](CommandLine& c, const std::string& value) {
             c.answerKey = true;
             c.answerKeyField = value;
             return std::string();
         }},
        {"--excess", OptionArgument::Required, "X", "E(B-V) of the field for the answer key's fit (default 0)",
         [](CommandLine& c, const std::string& value) {
             char* end = nullptr;
             errno = 0;
             const long double x = std::strtold(value.c_str(), &end);
             if (value.empty() || end != value.c_str() + value.size() || errno == ERANGE || !std::isfinite(x) ||
                 x < 0.0L || x > 2.0L)
                 return std::string("--excess needs a colour excess E(B-V) from 0 to 2, not \"") + value + "\"";
             c.excessGiven = true;
             c.excess = x;
             return std::string();
         }},
    };
    return options;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine result;
    const auto& options = CommandLineOptions();
    for (size_t i = 0; i < args.size() && result.error.empty(); ++i) {
        const std::string& arg = args[i];
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const bool inlineValue = equals != std::string::npos && arg.rfind("--", 0) == 0;
        const auto spec = std::find_if(options.begin(), options.end(),
                                       [&](const OptionSpec& o) { return (inlineValue ? name : arg) == o.name; });
        if (spec == options.end()) {
            result.error = arg.rfind("-", 0) == 0 ? "unknown option " + arg : "unexpected argument " + arg;
            break;
        }
        std::string value;
        switch (spec->argument) {
            case OptionArgument::None:
                if (inlineValue) result.error = std::string(spec->name) + " takes no value";
                break;
            case OptionArgument::Required:
                if (inlineValue) value = arg.substr(equals + 1);
                else if (i + 1 < args.size()) value = args[++i];
                else result.error = std::string(spec->name) + " needs " + spec->valueName;
                break;
            case OptionArgument::Optional:
                if (inlineValue) value = arg.substr(equals + 1);
                else if (i + 1 < args.size() && args[i + 1].rfind("-", 0) != 0) value = args[++i];
                break;
        }
        if (result.error.empty()) result.error = spec->apply(result, value);
    }
    if (result.error.empty() && result.excessGiven && !result.answerKey)
        result.error = "--excess goes with --answer-key";
    return result;
}

std::string HelpText(const std::string& program) {
    std::string text = "Usage: " + program + " [OPTION]...\n"
                       "A classroom laboratory in photoelectric photometry of star clusters.\n\n";
    for (const auto& o : CommandLineOptions()) {
        std::string left = std::string("  ") + o.name;
        if (o.argument == OptionArgument::Required) left += std::string(" ") + o.valueName;
        if (o.argument == OptionArgument::Optional) left += std::string(" [") + o.valueName + "]";
        if (left.size() < 24) left.resize(24, ' ');
        else left += "  ";
        text += left + o.help + "\n";
    }
    text += "\nWithout --dir the program works in the current folder when it holds PHOTOPTS.INI\n"
            "or the star field list PhoFiles.dat; otherwise in $XDG_DATA_HOME/photometry\n"
            "(~/.local/share/photometry), which its first start fills with the demo data.\n"
            "An unknown option is reported and the program ends with exit code 1.\n";
    return text;
}

std::string VersionText() { return std::string("photometry ") + ZELT_VERSION + "\n"; }

bool HasDisplay(const std::function<const char*(const char*)>& env) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = env(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace zelt
