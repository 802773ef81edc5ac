// Program entry: the command line and the working folder first (no display needed),
// then the platform, the icon, the application "Menu" and its main window.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/dos_file.h"
#include "platform/application.h"
#include "platform/message_box.h"
#include "platform/zoom.h"
#include "resources/resources.h"
#include "shell/answer_key.h"
#include "shell/class_results_report.h"
#include "shell/field_maker.h"
#include "shell/command_line.h"
#include "shell/main_window.h"
#include "shell/pho_app.h"
#include "shell/save_folder.h"
#include "shell/text_window.h"
#include "shell/user_cache.h"
#include "shell/work_folder.h"
#include "shell/zoom_setting.h"

#ifndef ZELT_INSTALLED_DATA_DIR
#define ZELT_INSTALLED_DATA_DIR ""
#endif
// A program run from its build tree takes the demo data of that tree.
#ifndef ZELT_BUILD_PROGRAM_DIR
#define ZELT_BUILD_PROGRAM_DIR ""
#endif
#ifndef ZELT_BUILD_RUN_DIR
#define ZELT_BUILD_RUN_DIR ""
#endif
#ifndef ZELT_SOURCE_DATA_DIR
#define ZELT_SOURCE_DATA_DIR ""
#endif

namespace {

// Chooses the working folder, fills a fresh per-user folder, and moves there;
// "" or what went wrong (the program then ends).
std::string EnterWorkFolder(const zelt::CommandLine& options) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path current = fs::current_path(ec);
    const zelt::BuildTreeData buildTree{ZELT_BUILD_PROGRAM_DIR, {ZELT_BUILD_RUN_DIR, ZELT_SOURCE_DATA_DIR}};
    const fs::path installed = zelt::FindInstalledData("/proc/self/exe", ZELT_INSTALLED_DATA_DIR, buildTree);
    const zelt::WorkFolderPlan plan =
        zelt::ChooseWorkFolder(options.dir, current, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), installed);
    if (!plan.error.empty()) return plan.error;
    // The per-user folder is made on first use; a folder given by --dir must exist.
    if (options.dir.empty()) fs::create_directories(plan.folder, ec);
    if (!plan.fillFrom.empty()) {
        if (std::string error = zelt::FillFolder(plan.fillFrom, plan.folder); !error.empty())
            return "cannot copy the demo data: " + error;
    }
    // A per-user working folder is hidden: what the user saves is offered in the documents folder.
    if (options.dir.empty() && plan.folder != current)
        zelt::SetSaveFolder(zelt::FindDocumentsFolder(std::getenv("HOME"), std::getenv("XDG_CONFIG_HOME")));
    fs::current_path(plan.folder, ec);
    if (ec) return "cannot work in " + plan.folder.string() + ": " + ec.message();
    return "";
}

#if !defined(__EMSCRIPTEN__)
// A path given on the command line, as seen from the folder the program was started in.
std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(zelt::HostPath(path), ec);
    return ec ? path : absolute.string();
}
#endif

// The zoom the user chose last time (if the screen holds it), else the largest that
// keeps the main window within about half the screen; each later choice is remembered.
void StartZoom() {
    const std::filesystem::path file = zelt::ZoomSettingPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    const plat::Size screen = plat::AvailableScreenSize();
    const plat::Size window{zelt::MainClientWidth, zelt::MainClientHeight + 20};  // with the menu bar
    int factor = zelt::LoadZoomSetting(file);
    if (factor == 0) factor = plat::DefaultZoom(screen.cy, window.cy);
    // A factor kept from a larger screen is used only as far as this one holds it.
    if (screen.cx > 0 && screen.cy > 0) factor = std::min(factor, plat::FittingZoom(screen, window));
    plat::SetZoom(factor);
    plat::SetZoomObserver([file](int chosen) {
        if (!zelt::SaveZoomSetting(file, chosen))
            std::fprintf(stderr, "photometry: the zoom could not be kept in %s\n", file.c_str());
    });
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const zelt::CommandLine options = zelt::ParseCommandLine(args);
    const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "photometry";
    if (!options.error.empty()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program.c_str(),
                     options.error.c_str(), program.c_str());
        return 1;
    }
    if (options.help) {
        std::fputs(zelt::HelpText(program).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(zelt::VersionText().c_str(), stdout);
        return 0;
    }
    // The page starts the program on its own folder alone and has no command line to
    // ask for the modes without a window: their code stays out of its download.
#if !defined(__EMSCRIPTEN__)
    // The answer key needs no display: the working folder, then CSV to standard output.
    if (options.answerKey) {
        if (std::string error = EnterWorkFolder(options); !error.empty()) {
            std::fprintf(stderr, "photometry: %s\n", error.c_str());
            return zelt::AnswerKeyFieldError;
        }
        zelt::AnswerKeyRequest request;
        if (!options.answerKeyField.empty()) request.Field = options.answerKeyField;
        request.ExcessBV = options.excess;
        if (options.coloursGiven) request.Colours = zelt::ColourRange{options.colourFrom, options.colourTo};
        return zelt::RunAnswerKey(request, std::cout, std::cerr);
    }
    // The class results read the files where they were named, before the move into the working folder.
    if (!options.classResults.empty()) {
        zelt::ClassResultsRequest request;
        request.Files = options.classResults;
        request.From = AbsolutePath(".");
        if (!options.picture.empty()) request.Picture = AbsolutePath(options.picture);
        request.ExcessBV = options.excess;
        if (std::string error = EnterWorkFolder(options); !error.empty()) {
            std::fprintf(stderr, "photometry: %s\n", error.c_str());
            return zelt::ClassResultsNoGroup;
        }
        // The picture's text is drawn by the platform: without a display, off the screen.
        if (!request.Picture.empty() && !zelt::HasDisplay([](const char* name) { return std::getenv(name); }))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::optional<plat::Application> platform;
        if (!request.Picture.empty()) platform.emplace(argc, argv);
        return zelt::RunClassResults(zelt::OptionsOfWorkFolder(), request, std::cout, std::cerr);
    }
    if (!options.makeField.empty()) {
        zelt::MakeFieldRequest request;
        request.Catalogue = options.makeField;
        request.From = AbsolutePath(".");
        request.Title = options.title;
        request.List = options.list;
        if (std::string error = EnterWorkFolder(options); !error.empty()) {
            std::fprintf(stderr, "photometry: %s\n", error.c_str());
            return zelt::MakeFieldError;
        }
        return zelt::RunMakeField(zelt::OptionsOfWorkFolder(), request, std::cout, std::cerr);
    }
    // Qt would abort without a display; say so in one line instead.
    if (!zelt::HasDisplay([](const char* name) { return std::getenv(name); })) {
        std::fprintf(stderr, "%s\n", zelt::NoDisplayMessage);
        return 1;
    }
#endif
    const std::string folderError = EnterWorkFolder(options);
#if !defined(__EMSCRIPTEN__)
    plat::KeepMenuBarPicture(zelt::UserCachePath(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"), zelt::MenuBarPictureName).string());
#endif
    plat::Application platform(argc, argv);
    if (!folderError.empty()) {
        // Said where it is seen: on standard error and, the display being there, in a box.
        std::fprintf(stderr, "photometry: %s\n", folderError.c_str());
        plat::MessageBox(nullptr, "The program cannot start:\r\n" + folderError + ".", "Photometry",
                         plat::MbOk | plat::MbIconStop);
        return 1;
    }
    StartZoom();
    zelt::ViewerCount = 0;
    zelt::RegisterIcons();
    zelt::PhoApp app("Menu");
    app.Run(platform);
    return 0;
}
