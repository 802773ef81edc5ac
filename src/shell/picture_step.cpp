#include "shell/picture_step.h"

#include "core/fixed_text.h"
#include "platform/application.h"
#include "platform/image.h"
#include "platform/message_box.h"
#include "platform/surface.h"
#include "shell/dib_image.h"
#include "shell/main_window.h"
#include "shell/phot_opts.h"

namespace zelt {

bool IsDisplay256Colour() { return plat::SystemPaletteEntries(20) > 16; }

std::string PicturePath(const PhotOpts& options, MainState state, bool is256Colour) {
    const char* name = nullptr;
    if (state == MainState::LoggedOut) name = is256Colour ? options.Logo256File : options.Logo16File;
    if (state == MainState::LoggedIn) name = is256Colour ? options.Title256File : options.Title16File;
    if (name == nullptr) return {};
    return Cut(FieldText(options.Directory) + FieldText(name, 13), PicturePathLength);
}

void DrawDib(plat::Surface& surface, int x, int y, int maxWidth, int maxHeight, const DibImage& dib) {
    if (!dib.Loaded) return;
    const DibBox box = DibCornerBox(dib, maxWidth, maxHeight);
    if (box.width == 0) return;
    plat::Image image(box.width, box.height);
    for (int row = 0; row < box.height; ++row) DecodeDibCornerRow(dib, box, row, image.Row(row));
    surface.Blit(x, y, box.width, box.height, image, 0, 0);
}

std::string DamagedPictureText(const std::string& path, const std::string& problem) {
    return "Cannot Draw File \r\n" + path + "\r\n" + problem + "\r\nThe window is shown without the picture.";
}

void ShowPicture(plat::Window* owner, plat::Surface& surface, const std::string& path) {
    DibImage dib;
    LoadDib(path, dib);
    if (!dib.Problem.empty()) {
        // A damaged picture: the window goes on without it.
        plat::MessageBox(owner, DamagedPictureText(path, dib.Problem), "BMP File Error",
                         plat::MbOk | plat::MbIconExclamation);
        return;
    }
    if (!dib.Loaded) {
        plat::MessageBox(owner, "Cannot Locate File \r\n" + path + "\r\nIOResult = " + std::to_string(dib.IoResult),
                         "BMP File Error", plat::MbOk | plat::MbIconExclamation);
        return;
    }
    DrawDib(surface, 0, 0, PictureWidth, PictureHeight, dib);
    FreeDib(dib);
}

void PaintPicture(MainWindow& main, plat::Surface& surface) {
    main.Is256Colour = IsDisplay256Colour();
    if (main.State == MainState::Started) return;
    ShowPicture(&main, surface, PicturePath(main.Options, main.State, main.Is256Colour));
}

}  // namespace zelt
