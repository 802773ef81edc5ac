// The command line: options, values, and what a wrong line is told.
#include <gtest/gtest.h>

#include <map>

#include "shell/command_line.h"

namespace zelt {
namespace {

struct LineCase {
    std::vector<std::string> args;
    bool help, version;
    std::string dir;
    std::string error;  // "" = accepted
};

TEST(CommandLine, ParsesOptionsAndRefusesWhatItDoesNotKnow) {
    const LineCase cases[] = {
        {{}, false, false, "", ""},
        {{"--help"}, true, false, "", ""},
        {{"--version"}, false, true, "", ""},
        {{"--dir", "/srv/lab"}, false, false, "/srv/lab", ""},
        {{"--dir=/srv/lab one"}, false, false, "/srv/lab one", ""},
        {{"--dir", "--help"}, false, false, "--help", ""},  // a required value is taken as it is
        {{"--version", "--dir", "x"}, false, true, "x", ""},
        {{"--dir"}, false, false, "", "--dir needs DIR"},
        {{"--dir="}, false, false, "", "--dir needs a folder name"},
        {{"--help=yes"}, false, false, "", "--help takes no value"},
        {{"--zoom"}, false, false, "", "unknown option --zoom"},
        {{"-h"}, false, false, "", "unknown option -h"},
        {{"PHOTOPTS.INI"}, false, false, "", "unexpected argument PHOTOPTS.INI"},
        {{"--help", "--bogus"}, true, false, "", "unknown option --bogus"},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.args);
        const std::string what = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(line.error, c.error) << what;
        if (!c.error.empty()) continue;
        EXPECT_EQ(line.help, c.help) << what;
        EXPECT_EQ(line.version, c.version) << what;
        EXPECT_EQ(line.dir, c.dir) << what;
    }
}

TEST(CommandLine, HelpNamesEveryOptionAndTheExitCodeOfAWrongOne) {
    const std::string help = HelpText("photometry");
    EXPECT_EQ(help.rfind("Usage: photometry [OPTION]...\n", 0), 0u);
    for (const auto& o : CommandLineOptions()) EXPECT_NE(help.find(o.name), std::string::npos) << o.name;
    EXPECT_NE(help.find("  --dir DIR "), std::string::npos);
    EXPECT_NE(help.find("exit code 1"), std::string::npos);
    EXPECT_EQ(VersionText(), std::string("photometry ") + ZELT_TEST_VERSION + "\n");
}

TEST(CommandLine, ADisplayIsAnyOfTheThreeVariablesSetAndNotEmpty) {
    auto with = [](std::map<std::string, std::string> vars) {
        return HasDisplay([&vars](const char* name) -> const char* {
            auto it = vars.find(name);
            return it == vars.end() ? nullptr : it->second.c_str();
        });
    };
    EXPECT_FALSE(with({}));
    EXPECT_FALSE(with({{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}));
    EXPECT_FALSE(with({{"HOME", "/root"}}));
    EXPECT_TRUE(with({{"DISPLAY", ":0"}}));
    EXPECT_TRUE(with({{"WAYLAND_DISPLAY", "wayland-0"}}));
    EXPECT_TRUE(with({{"QT_QPA_PLATFORM", "offscreen"}}));
}

}  // namespace
}  // namespace zelt
