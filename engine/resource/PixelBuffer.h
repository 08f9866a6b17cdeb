#pragma once
// Storage for decoded pictures: a byte vector that is not zero-filled when it grows (a decoder
// writes every byte) and whose large blocks go straight back to the system when freed, so the
// memory of released textures does not stay with the process.

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace ht {

/// Allocates large blocks with their own mapping (returned at once on free) and leaves new
/// elements uninitialised.
template <typename T> class PixelAllocator {
  public:
    using value_type = T;

    PixelAllocator() noexcept = default;
    template <typename U> PixelAllocator(const PixelAllocator<U>&) noexcept {}

    T* allocate(size_t n);
    void deallocate(T* p, size_t n) noexcept;

    /// Value-initialisation (resize) leaves the element as it is: no zero-fill.
    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <typename U> bool operator==(const PixelAllocator<U>&) const noexcept { return true; }
    template <typename U> bool operator!=(const PixelAllocator<U>&) const noexcept { return false; }
};

namespace detail {
void* allocatePixels(size_t bytes);
void freePixels(void* p, size_t bytes) noexcept;
} // namespace detail

template <typename T> T* PixelAllocator<T>::allocate(size_t n) {
    return static_cast<T*>(detail::allocatePixels(n * sizeof(T)));
}

template <typename T> void PixelAllocator<T>::deallocate(T* p, size_t n) noexcept {
    detail::freePixels(p, n * sizeof(T));
}

/// RGBA8 pixels, 4 bytes a pixel.
using PixelBuffer = std::vector<uint8_t, PixelAllocator<uint8_t>>;

/// Gives the memory of bytes [begin, end) of `pixels` back to the system where the block has a
/// mapping of its own (whole pages inside the range only); those bytes read as zero afterwards.
/// For a block that has been copied elsewhere strip by strip and is about to be freed.
void returnPixelPages(PixelBuffer& pixels, size_t begin, size_t end) noexcept;

} // namespace ht
