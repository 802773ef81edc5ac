#include "menu_bar_picture.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "core/whole_file.h"
#include "platform/application.h"

namespace plat::detail {
namespace {

// "ZMBP", then the format's number: a file of another format is never read as this one.
constexpr std::string_view Magic{"ZMBP\x01\0\0\0", 8};

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool TakeU32(std::string_view& in, uint32_t& v) {
    if (in.size() < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(in[static_cast<std::size_t>(i)])) << (8 * i);
    in.remove_prefix(4);
    return true;
}

bool Fits(const MenuBarPicture& p) {
    return p.width > 0 && p.width <= MenuBarPictureMaxWidth && p.height > 0 && p.height <= MenuBarPictureMaxHeight &&
           p.heightAtOne > 0 && p.heightAtOne <= p.height && p.key.size() <= MenuBarPictureMaxKey &&
           p.pixels.size() == static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
}

}  // namespace

std::string EncodeMenuBarPicture(const MenuBarPicture& picture) {
    if (!Fits(picture)) return {};
    std::string out(Magic);
    PutU32(out, static_cast<uint32_t>(picture.key.size()));
    out += picture.key;
    PutU32(out, static_cast<uint32_t>(picture.width));
    PutU32(out, static_cast<uint32_t>(picture.height));
    PutU32(out, static_cast<uint32_t>(picture.heightAtOne));
    out.reserve(out.size() + picture.pixels.size() * 4);
    for (uint32_t px : picture.pixels) PutU32(out, px);
    return out;
}

std::optional<MenuBarPicture> DecodeMenuBarPicture(std::string_view in) {
    if (in.substr(0, Magic.size()) != Magic) return std::nullopt;
    in.remove_prefix(Magic.size());
    MenuBarPicture p;
    uint32_t keySize = 0, width = 0, height = 0, heightAtOne = 0;
    if (!TakeU32(in, keySize) || keySize > MenuBarPictureMaxKey || in.size() < keySize) return std::nullopt;
    p.key.assign(in.substr(0, keySize));
    in.remove_prefix(keySize);
    if (!TakeU32(in, width) || !TakeU32(in, height) || !TakeU32(in, heightAtOne)) return std::nullopt;
    if (width == 0 || width > MenuBarPictureMaxWidth || height == 0 || height > MenuBarPictureMaxHeight) return std::nullopt;
    if (heightAtOne == 0 || heightAtOne > height) return std::nullopt;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    if (in.size() != count * 4) return std::nullopt;  // whole, and nothing after it
    p.width = static_cast<int>(width);
    p.height = static_cast<int>(height);
    p.heightAtOne = static_cast<int>(heightAtOne);
    p.pixels.resize(count);
    for (uint32_t& px : p.pixels) TakeU32(in, px);
    return p;
}

std::optional<MenuBarPicture> ReadMenuBarPicture(const std::filesystem::path& file, std::string_view key) {
    if (file.empty()) return std::nullopt;
    // Only a regular file is read, never through a link, and never more than a picture can hold.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    const std::size_t most = Magic.size() + 16 + MenuBarPictureMaxKey +
                             4 * static_cast<std::size_t>(MenuBarPictureMaxWidth) * MenuBarPictureMaxHeight;
    std::string bytes;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && static_cast<std::size_t>(st.st_size) <= most;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (ok && got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ok = false;
            else got += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    std::optional<MenuBarPicture> picture = DecodeMenuBarPicture(bytes);
    if (!picture || picture->key != key) return std::nullopt;
    return picture;
}

bool WriteMenuBarPicture(const std::filesystem::path& file, const MenuBarPicture& picture) {
    const std::string bytes = EncodeMenuBarPicture(picture);
    if (file.empty() || bytes.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return false;
    return zelt::WriteWholeFile(file.string(), bytes).Ok();
}

namespace {
std::filesystem::path& PictureFile() {
    static std::filesystem::path file;
    return file;
}
}  // namespace

void SetMenuBarPictureFile(std::filesystem::path file) { PictureFile() = std::move(file); }
const std::filesystem::path& MenuBarPictureFile() { return PictureFile(); }

}  // namespace plat::detail

void plat::KeepMenuBarPicture(const std::string& file) { detail::SetMenuBarPictureFile(file); }
