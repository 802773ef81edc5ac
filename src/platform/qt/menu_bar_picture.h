#pragma once
// A picture of a window's menu bar kept from the last start, with the key that says
// what it was drawn from (toolkit, fonts, style, scale, texts). While the key still
// matches, the first frame shows the picture and the real bar is made just after the
// window is on the screen. No toolkit header: the file is plain bytes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::detail {

struct MenuBarPicture {
    std::string key;
    int width = 0;
    int height = 0;
    int heightAtOne = 0;            // the bar's height at zoom factor 1
    std::vector<uint32_t> pixels;   // width x height, 0xAARRGGBB, rows top down
};

// Limits a picture file is held to: a bar is one line of items.
inline constexpr int MenuBarPictureMaxWidth = 16384;
inline constexpr int MenuBarPictureMaxHeight = 1024;
inline constexpr std::size_t MenuBarPictureMaxKey = 64 * 1024;

std::string EncodeMenuBarPicture(const MenuBarPicture& picture);
// Null for bytes that are not a whole, well-formed picture.
std::optional<MenuBarPicture> DecodeMenuBarPicture(std::string_view bytes);

// The picture in the file, if the file is a regular one that holds a picture with this
// very key; null otherwise (no file, another key, damaged).
std::optional<MenuBarPicture> ReadMenuBarPicture(const std::filesystem::path& file, std::string_view key);
// Replaces the file whole (a new file moved over it) or leaves it as it was.
bool WriteMenuBarPicture(const std::filesystem::path& file, const MenuBarPicture& picture);

// The file the program keeps its menu bar's picture in; empty: none (the bar is then
// always made before the window is shown).
void SetMenuBarPictureFile(std::filesystem::path file);
const std::filesystem::path& MenuBarPictureFile();

}  // namespace plat::detail
