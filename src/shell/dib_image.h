#pragma once
// Device-independent bitmaps: a BMP file with a 40-byte information header and
// 1, 4 or 8 bits per pixel, read into memory with its colour table, and decoded
// into RGB pixels. Pure: no drawing here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zelt {

inline constexpr uint32_t DibHeaderSize = 40;
inline constexpr uint32_t DibFileHeaderSize = 14;  // the information header starts here
inline constexpr std::size_t DibReadPiece = 16384;
// Pictures larger than this are refused (a 633 x 435 picture at 8 bits is 276 KB).
inline constexpr uint64_t MaxDibBytes = 64ull << 20;

struct DibImage {
    bool Loaded = false;          // opened, with an acceptable header; the rest is valid
    int16_t IoResult = 0;         // result of opening the file; 0 when it opened
    // Not empty: the file opened but is damaged (cut off, unreadable, or promising a
    // picture beyond any size); what is wrong with it, as a sentence. Loaded is false.
    std::string Problem;
    std::vector<uint8_t> Info;    // the information header and the colour table
    std::vector<uint8_t> Bits;    // the pixel rows as stored, bottom row first
    std::vector<uint32_t> Palette;  // 0xFFRRGGBB, one per colour used
    uint16_t InfoSize = 0;        // 40 + 4 x 2^bits

    int32_t Width() const;
    int32_t Height() const;
    int BitCount() const;
    uint32_t ImageSize() const;   // as written into Info: row size x height
    uint32_t RowSize() const;
};

// Where LoadDib reads the file's bytes from (the open file, or memory).
class DibSource {
public:
    virtual ~DibSource() = default;
    virtual bool Seek(uint64_t offset) = 0;
    virtual std::size_t Read(void* out, std::size_t n) = 0;  // how many were read
    virtual int Error() const { return 0; }                  // a failed read: its code
};

class MemoryDibSource : public DibSource {
public:
    MemoryDibSource(const void* data, std::size_t size)
        : data_(static_cast<const uint8_t*>(data)), size_(size) {}
    bool Seek(uint64_t offset) override;
    std::size_t Read(void* out, std::size_t n) override;

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Fills `dib` from the file at `path`. A file that does not open leaves Loaded
// false with its code; a header that is not 40 bytes, or that describes no picture
// this program can draw, leaves Loaded false with code 0. A file shorter than its
// header says, a read error or a picture beyond any size leaves Loaded false with
// code 0 and the Problem said.
void LoadDib(const std::string& path, DibImage& dib);
// The same from a source that opened (IoResult 0).
void LoadDibFrom(DibSource& source, DibImage& dib);
void FreeDib(DibImage& dib);

// The colour of pixel (x, y) of the picture, y counted from its top row; black for
// an index beyond the colours used or a pixel outside the picture.
uint32_t DibPixel(const DibImage& dib, int x, int y);

// What is drawn of the picture in a box of at most maxWidth x maxHeight: its
// lower-left corner, top row first. Empty when nothing can be drawn.
struct DibCorner {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // width x height, 0xFFRRGGBB
};
DibCorner DecodeDibCorner(const DibImage& dib, int maxWidth, int maxHeight);
// The same corner row by row, straight into a picture of the caller's: its size
// (0 x 0 when nothing can be drawn), then row j (top row first) into `width` pixels.
struct DibBox {
    int width = 0, height = 0;
};
DibBox DibCornerBox(const DibImage& dib, int maxWidth, int maxHeight);
void DecodeDibCornerRow(const DibImage& dib, const DibBox& box, int j, uint32_t* out);

}  // namespace zelt
