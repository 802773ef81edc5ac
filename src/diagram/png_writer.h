#pragma once
// Pictures as PNG files: 8-bit RGB, every row unfiltered, the image data in one
// deflate block of the fixed codes that packs runs of a repeated byte or pixel (the
// white of a plot and its lines). Pure: pixels in, bytes out.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelt {

// Pixels are 0xFFRRGGBB, row by row from the top; `stride` pixels apart.
std::vector<uint8_t> EncodePng(int width, int height, const uint32_t* pixels, std::size_t stride);

// A zlib stream of the bytes (what a PNG's image data holds).
std::vector<uint8_t> DeflateRuns(const std::vector<uint8_t>& raw);

uint32_t Crc32(const uint8_t* data, std::size_t size, uint32_t crc = 0);
uint32_t Adler32(const uint8_t* data, std::size_t size, uint32_t adler = 1);

}  // namespace zelt
