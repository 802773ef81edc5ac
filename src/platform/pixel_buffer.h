#pragma once
// The pixels of an Image: a plain array of 32-bit values that is filled in one pass
// when it is made (no element is first set to zero and then to its colour, nor
// constructed one call at a time, as a container that value-initialises does in
// code built for size).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace plat {

class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(const PixelBuffer& other) : size_(other.size_), data_(Allocate(other.size_)) {
        std::copy_n(other.data_.get(), size_, data_.get());
    }
    PixelBuffer(PixelBuffer&& other) noexcept : size_(other.size_), data_(std::move(other.data_)) { other.size_ = 0; }
    PixelBuffer& operator=(const PixelBuffer& other) {
        if (this != &other) {
            if (size_ != other.size_) {
                data_ = Allocate(other.size_);
                size_ = other.size_;
            }
            std::copy_n(other.data_.get(), size_, data_.get());
        }
        return *this;
    }
    PixelBuffer& operator=(PixelBuffer&& other) noexcept {
        if (this != &other) {
            data_ = std::move(other.data_);
            size_ = other.size_;
            other.size_ = 0;
        }
        return *this;
    }

    // n pixels, every one of them `fill`; the storage is kept when n is the size already.
    void Assign(std::size_t n, uint32_t fill) {
        if (n != size_) {
            data_.reset();  // the old pixels go before the new ones are taken
            size_ = 0;
            data_ = Allocate(n);
            size_ = n;
        }
        std::fill_n(data_.get(), size_, fill);
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    uint32_t* data() { return data_.get(); }
    const uint32_t* data() const { return data_.get(); }
    uint32_t* begin() { return data_.get(); }
    uint32_t* end() { return data_.get() + size_; }
    const uint32_t* begin() const { return data_.get(); }
    const uint32_t* end() const { return data_.get() + size_; }
    uint32_t& operator[](std::size_t i) { return data_[i]; }
    const uint32_t& operator[](std::size_t i) const { return data_[i]; }

private:
    static std::unique_ptr<uint32_t[]> Allocate(std::size_t n) {
        return n ? std::unique_ptr<uint32_t[]>(new uint32_t[n]) : nullptr;
    }
    std::size_t size_ = 0;
    std::unique_ptr<uint32_t[]> data_;
};

}  // namespace plat
