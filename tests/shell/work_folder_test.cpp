// Which folder the program works in, and the first fill of a per-user folder.
#include <gtest/gtest.h>

#include "shell/shell_scratch.h"
#include "shell/work_folder.h"

namespace zelt::shell_test {
namespace {

class WorkFolder : public ShellScratch {
protected:
    // A small stand-in for the installed demo data.
    fs::path MakeInstalled() {
        const fs::path data = Dir() / "usr" / "share" / "photometry";
        fs::create_directories(data / "sub");
        WriteAll(data / StarFieldListName, "'N752.DAT' 1.961389 37.78333 'NGC 752' 1\n");
        WriteAll(data / "N752.DAT", "stars\n");
        WriteAll(data / "sub" / "note.txt", "nested\n");
        return data;
    }
};

TEST_F(WorkFolder, ChoiceFollowsDirThenAFolderWithTheExerciseThenThePerUserFolder) {
    const fs::path installed = MakeInstalled();
    const fs::path lab = Dir() / "lab", empty = Dir() / "empty";
    fs::create_directories(lab);
    fs::create_directories(empty);
    const char* home = "/home/ann";

    // --dir wins, even over a folder with the exercise; a missing one is an error.
    WorkFolderPlan plan = ChooseWorkFolder(empty.string(), installed, nullptr, home, installed);
    EXPECT_EQ(plan.folder, empty);
    EXPECT_TRUE(plan.fillFrom.empty());
    EXPECT_EQ(plan.error, "");
    EXPECT_EQ(ChooseWorkFolder((Dir() / "nope").string(), lab, nullptr, home, installed).error,
              "no folder " + (Dir() / "nope").string());

    // The current folder with the options file, or with the star field list, is kept.
    WriteAll(lab / OptionsFileName, "x");
    EXPECT_EQ(ChooseWorkFolder("", lab, nullptr, home, installed).folder, lab);
    EXPECT_EQ(ChooseWorkFolder("", installed, nullptr, home, installed).folder, installed);

    // Otherwise the per-user folder, to be filled; XDG_DATA_HOME only when absolute.
    plan = ChooseWorkFolder("", empty, nullptr, home, installed);
    EXPECT_EQ(plan.folder, fs::path("/home/ann/.local/share/photometry"));
    EXPECT_EQ(plan.fillFrom, installed);
    EXPECT_EQ(ChooseWorkFolder("", empty, "/xdg", home, installed).folder, fs::path("/xdg/photometry"));
    EXPECT_EQ(ChooseWorkFolder("", empty, "rel/xdg", home, installed).folder,
              fs::path("/home/ann/.local/share/photometry"));
    EXPECT_EQ(ChooseWorkFolder("", empty, "", home, fs::path()).fillFrom, fs::path());
    EXPECT_NE(ChooseWorkFolder("", empty, nullptr, nullptr, installed).error, "");

    // A per-user folder that already holds the exercise is not filled again.
    const fs::path xdg = Dir() / "xdg";
    fs::create_directories(xdg / "photometry");
    WriteAll(xdg / "photometry" / StarFieldListName, "mine\n");
    plan = ChooseWorkFolder("", empty, xdg.c_str(), home, installed);
    EXPECT_EQ(plan.folder, xdg / "photometry");
    EXPECT_TRUE(plan.fillFrom.empty());

    // One that holds only the options file of a start without demo data is filled after all.
    const fs::path bare = Dir() / "bare";
    fs::create_directories(bare / "photometry");
    WriteAll(bare / "photometry" / OptionsFileName, "x");
    EXPECT_EQ(ChooseWorkFolder("", empty, bare.c_str(), home, installed).fillFrom, installed);
}

TEST_F(WorkFolder, FillCopiesWhatIsMissingAndNeverReplacesAUsersFile) {
    const fs::path installed = MakeInstalled();
    const fs::path to = Dir() / "home" / ".local" / "share" / "photometry";
    fs::create_directories(to);
    WriteAll(to / "N752.DAT", "my own edited field\n");

    ASSERT_EQ(FillFolder(installed, to), "");
    EXPECT_EQ(ReadAll(to / "N752.DAT"), "my own edited field\n");
    EXPECT_EQ(ReadAll(to / StarFieldListName), ReadAll(installed / StarFieldListName));
    EXPECT_EQ(ReadAll(to / "sub" / "note.txt"), "nested\n");
    EXPECT_NE(fs::status(to / StarFieldListName).permissions() & fs::perms::others_read, fs::perms::none);
    for (const auto& entry : fs::recursive_directory_iterator(to))
        EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary file was left: " << entry.path();

    // A second fill changes nothing; a fresh folder is made with its parents.
    WriteAll(to / StarFieldListName, "edited list\n");
    ASSERT_EQ(FillFolder(installed, to), "");
    EXPECT_EQ(ReadAll(to / StarFieldListName), "edited list\n");
    ASSERT_EQ(FillFolder(installed, Dir() / "a" / "b"), "");
    EXPECT_TRUE(HoldsExerciseData(Dir() / "a" / "b"));
}

TEST_F(WorkFolder, FillThatCannotWriteSaysWhereAndLeavesNoListBehind) {
    const fs::path installed = MakeInstalled();
    const fs::path to = Dir() / "blocked";
    fs::create_directories(to);
    WriteAll(to / "sub", "a file where the data has a folder\n");
    const std::string error = FillFolder(installed, to);
    EXPECT_NE(error.find((to / "sub").string()), std::string::npos) << error;
    EXPECT_EQ(ReadAll(to / "sub"), "a file where the data has a folder\n");
    EXPECT_FALSE(HoldsExerciseData(to));  // so the next start tries again
}

TEST_F(WorkFolder, InstalledDataIsFoundBesideTheProgramOrWhereTheBuildPutIt) {
    const fs::path installed = MakeInstalled();
    fs::create_directories(Dir() / "usr" / "bin");
    WriteAll(Dir() / "usr" / "bin" / "photometry", "");
    fs::create_directories(Dir() / "elsewhere");
    fs::create_symlink(Dir() / "usr" / "bin" / "photometry", Dir() / "elsewhere" / "link");
    EXPECT_EQ(FindInstalledData(Dir() / "usr" / "bin" / "photometry", ""), fs::canonical(installed));
    EXPECT_EQ(FindInstalledData(Dir() / "elsewhere" / "link", ""), fs::canonical(installed));
    EXPECT_EQ(FindInstalledData(Dir() / "elsewhere" / "none", installed), installed);
    EXPECT_EQ(FindInstalledData(Dir() / "elsewhere" / "none", Dir() / "nothing"), fs::path());
}

// Run from its build tree (also through a link) the program takes the tree's data,
// the first folder that holds it, even over installed data; a program elsewhere never does.
TEST_F(WorkFolder, TheBuildTreesDataIsTakenOnlyByTheProgramOfTheBuildTree) {
    const fs::path installed = MakeInstalled();
    fs::create_directories(Dir() / "usr" / "bin");
    WriteAll(Dir() / "usr" / "bin" / "photometry", "");
    const fs::path build = Dir() / "build", run = build / "run", source = Dir() / "src" / "data";
    fs::create_directories(run);
    fs::create_directories(source);
    WriteAll(build / "photometry", "");
    WriteAll(source / StarFieldListName, "'N752.DAT' 1.961389 37.78333 'NGC 752' 1\n");
    fs::create_symlink(build / "photometry", Dir() / "launcher");

    const BuildTreeData tree{build, {run, source}};
    // The tree's copy lacks the list (only the program was built): the sources' data.
    EXPECT_EQ(FindInstalledData(build / "photometry", installed, tree), source);
    EXPECT_EQ(FindInstalledData(Dir() / "launcher", installed, tree), source);
    WriteAll(run / StarFieldListName, "'N752.DAT' 1.961389 37.78333 'NGC 752' 1\n");
    EXPECT_EQ(FindInstalledData(build / "photometry", installed, tree), run);
    // The installed program keeps to the installed data.
    EXPECT_EQ(FindInstalledData(Dir() / "usr" / "bin" / "photometry", "", tree), fs::canonical(installed));
    EXPECT_EQ(FindInstalledData(Dir() / "usr" / "bin" / "photometry", installed, tree), fs::canonical(installed));
    // A build tree that is gone, or holds no data, gives what an installed program finds.
    EXPECT_EQ(FindInstalledData(build / "photometry", installed, BuildTreeData{Dir() / "gone", {run}}), installed);
    EXPECT_EQ(FindInstalledData(build / "photometry", installed, BuildTreeData{build, {Dir() / "nothing"}}),
              installed);
}

}  // namespace
}  // namespace zelt::shell_test
