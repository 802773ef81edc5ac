#include "shell/dib_image.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "core/dos_file.h"

namespace zelt {
namespace {

// Offsets within the information header (the file offset less 14).
constexpr std::size_t InfoWidth = 4, InfoHeight = 8, InfoBitCount = 14, InfoCompression = 16,
                      InfoImageSize = 20, InfoColoursUsed = 32;

uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

class FileDibSource : public DibSource {
public:
    explicit FileDibSource(DosReader& file) : file_(file) {}
    bool Seek(uint64_t offset) override { return file_.Seek(offset); }
    std::size_t Read(void* out, std::size_t n) override { return file_.Read(out, n); }
    int Error() const override { return file_.Error(); }

private:
    DosReader& file_;
};

// A read that comes short of what the header promised: the picture is damaged.
bool ReadWhole(DibSource& source, void* out, std::size_t n) { return source.Read(out, n) == n; }

std::string Damage(DibSource& source, const std::string& where) {
    if (source.Error()) return "The file could not be read (error " + std::to_string(source.Error()) + ").";
    return where;
}

uint64_t RowBytes(int bits, int64_t width) { return (static_cast<uint64_t>(bits) * width + 31) / 32 * 4; }

// Only uncompressed pictures of 1, 4 or 8 bits, stored bottom-up, whose colours fit
// their own table, can be drawn.
bool Drawable(const uint8_t* header) {
    int bits = U16(header + InfoBitCount);
    if (bits != 1 && bits != 4 && bits != 8) return false;
    int32_t width = static_cast<int32_t>(U32(header + InfoWidth));
    int32_t height = static_cast<int32_t>(U32(header + InfoHeight));
    if (width < 0 || height < 0) return false;
    if (U32(header + InfoCompression) != 0) return false;
    return U32(header + InfoColoursUsed) <= (1u << bits);
}

// A drawable header whose rows would be beyond any picture of ours.
bool Oversized(const uint8_t* header) {
    const uint64_t row = RowBytes(U16(header + InfoBitCount), static_cast<int32_t>(U32(header + InfoWidth)));
    return row > MaxDibBytes || row * U32(header + InfoHeight) > MaxDibBytes;
}

std::string SizeText(const uint8_t* header) {
    return std::to_string(static_cast<int32_t>(U32(header + InfoWidth))) + " x " +
           std::to_string(static_cast<int32_t>(U32(header + InfoHeight))) + " pixels";
}

}  // namespace

int32_t DibImage::Width() const {
    return Info.size() >= DibHeaderSize ? static_cast<int32_t>(U32(Info.data() + InfoWidth)) : 0;
}
int32_t DibImage::Height() const {
    return Info.size() >= DibHeaderSize ? static_cast<int32_t>(U32(Info.data() + InfoHeight)) : 0;
}
int DibImage::BitCount() const { return Info.size() >= DibHeaderSize ? U16(Info.data() + InfoBitCount) : 0; }
uint32_t DibImage::RowSize() const {
    return Loaded ? static_cast<uint32_t>(RowBytes(BitCount(), Width())) : 0;
}
uint32_t DibImage::ImageSize() const {
    return Info.size() >= DibHeaderSize ? U32(Info.data() + InfoImageSize) : 0;
}

bool MemoryDibSource::Seek(uint64_t offset) {
    pos_ = offset < size_ ? static_cast<std::size_t>(offset) : size_;
    return true;
}

std::size_t MemoryDibSource::Read(void* out, std::size_t n) {
    std::size_t take = std::min(n, size_ - pos_);
    if (take) std::memcpy(out, data_ + pos_, take);
    pos_ += take;
    return take;
}

void LoadDib(const std::string& path, DibImage& dib) {
    dib = DibImage{};
    if (path.empty()) {
        dib.IoResult = DosFileNotFound;  // nothing to open: said as a missing file
        return;
    }
    DosReader file;
    dib.IoResult = static_cast<int16_t>(file.Open(path));
    if (dib.IoResult != 0) return;
    FileDibSource source(file);
    LoadDibFrom(source, dib);
}

void LoadDibFrom(DibSource& source, DibImage& dib) {
    dib = DibImage{};
    uint8_t header[DibHeaderSize];
    // A file too short to name its header size has no 40-byte header.
    if (!source.Seek(DibFileHeaderSize) || source.Read(header, 4) != 4 || U32(header) != DibHeaderSize) {
        if (source.Error()) dib.Problem = Damage(source, "");
        return;
    }
    if (!ReadWhole(source, header + 4, DibHeaderSize - 4)) {
        dib.Problem = Damage(source, "The file ends inside its header.");
        return;
    }
    if (!Drawable(header)) return;
    if (Oversized(header)) {
        dib.Problem = "Its header promises " + SizeText(header) + ", more than any picture may have.";
        return;
    }

    int bits = U16(header + InfoBitCount);
    int colours = 1 << bits;
    dib.InfoSize = static_cast<uint16_t>(DibHeaderSize + 4 * colours);
    dib.Info.assign(header, header + DibHeaderSize);
    dib.Info.resize(dib.InfoSize);
    if (!ReadWhole(source, dib.Info.data() + DibHeaderSize, dib.InfoSize - DibHeaderSize)) {
        dib = DibImage{};
        dib.Problem = Damage(source, "The file ends inside its colour table.");
        return;
    }

    uint64_t imageSize = RowBytes(bits, dib.Width()) * static_cast<uint64_t>(dib.Height());
    PutU32(dib.Info.data() + InfoImageSize, static_cast<uint32_t>(imageSize));
    dib.Loaded = true;

    // The rows follow the colour table; they are taken piece by piece so that a
    // short file fails before much memory is spent on it. No memory: no pixels.
    // Each piece is read into a buffer and appended whole (not grown and zeroed
    // element by element first).
    try {
        std::unique_ptr<uint8_t[]> piece(new uint8_t[DibReadPiece]);
        std::size_t done = 0;
        while (done < imageSize) {
            std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(DibReadPiece, imageSize - done));
            const std::size_t got = source.Read(piece.get(), want);
            if (got != want) {
                const std::string problem = Damage(
                    source, "The file is cut off: its header promises " + SizeText(header) + " in " +
                                std::to_string(imageSize) + " bytes of rows, the file holds " +
                                std::to_string(done + got) + " of them.");
                dib = DibImage{};
                dib.Problem = problem;
                return;
            }
            dib.Bits.insert(dib.Bits.end(), piece.get(), piece.get() + got);
            done += want;
        }
    } catch (const std::bad_alloc&) {
        dib.Bits.clear();
        dib.Bits.shrink_to_fit();
    }

    uint32_t used = U32(dib.Info.data() + InfoColoursUsed);
    int n = used != 0 ? static_cast<int>(used) : colours;
    dib.Palette.resize(n);
    for (int i = 0; i < n; ++i) {
        const uint8_t* e = dib.Info.data() + DibHeaderSize + 4 * i;  // blue, green, red, reserved
        dib.Palette[i] = 0xFF000000u | static_cast<uint32_t>(e[2]) << 16 | static_cast<uint32_t>(e[1]) << 8 | e[0];
    }
}

void FreeDib(DibImage& dib) {
    if (!dib.Loaded) return;
    dib.Bits = {};
    dib.Info = {};
    dib.Palette = {};
}

uint32_t DibPixel(const DibImage& dib, int x, int y) {
    constexpr uint32_t black = 0xFF000000u;
    if (!dib.Loaded || x < 0 || y < 0 || x >= dib.Width() || y >= dib.Height()) return black;
    uint64_t rowSize = dib.RowSize();
    uint64_t row = static_cast<uint64_t>(dib.Height() - 1 - y);  // bottom row first in the file
    int bits = dib.BitCount();
    uint64_t at = row * rowSize + static_cast<uint64_t>(x) * bits / 8;
    if (at >= dib.Bits.size()) return black;
    uint8_t byte = dib.Bits[at];
    unsigned index = bits == 8 ? byte
                   : bits == 4 ? (x % 2 == 0 ? byte >> 4 : byte & 15u)
                               : (byte >> (7 - x % 8)) & 1u;
    return index < dib.Palette.size() ? dib.Palette[index] : black;
}

DibBox DibCornerBox(const DibImage& dib, int maxWidth, int maxHeight) {
    if (!dib.Loaded || dib.Bits.size() < dib.ImageSize() || dib.Bits.empty()) return {};
    int w = std::min<int64_t>(dib.Width(), std::max(maxWidth, 0));
    int h = std::min<int64_t>(dib.Height(), std::max(maxHeight, 0));
    if (w <= 0 || h <= 0) return {};
    return {w, h};
}

void DecodeDibCornerRow(const DibImage& dib, const DibBox& box, int j, uint32_t* out) {
    const int bits = dib.BitCount();
    const std::size_t colours = dib.Palette.size();
    const uint32_t* palette = dib.Palette.data();
    auto colour = [&](unsigned index) { return index < colours ? palette[index] : 0xFF000000u; };
    // The lower rows of the picture: the first box.height rows of the file, bottom row first.
    const uint8_t* row = dib.Bits.data() + static_cast<std::size_t>(box.height - 1 - j) * dib.RowSize();
    const int w = box.width;
    if (bits == 8) {
        for (int x = 0; x < w; ++x) out[x] = colour(row[x]);
    } else if (bits == 4) {
        for (int x = 0; x < w; ++x) out[x] = colour(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15u);
    } else {
        for (int x = 0; x < w; ++x) out[x] = colour((row[x / 8] >> (7 - x % 8)) & 1u);
    }
}

DibCorner DecodeDibCorner(const DibImage& dib, int maxWidth, int maxHeight) {
    DibCorner out;
    const DibBox box = DibCornerBox(dib, maxWidth, maxHeight);
    if (box.width == 0) return out;
    out.width = box.width;
    out.height = box.height;
    out.pixels.resize(static_cast<std::size_t>(box.width) * box.height);
    for (int j = 0; j < box.height; ++j)
        DecodeDibCornerRow(dib, box, j, out.pixels.data() + static_cast<std::size_t>(j) * box.width);
    return out;
}

}  // namespace zelt
