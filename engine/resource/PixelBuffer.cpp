#include "engine/resource/PixelBuffer.h"

#include <algorithm>
#include <cstdlib>

#if defined(__linux__) || defined(__APPLE__)
#include <sys/mman.h>
#include <unistd.h>
#define HT_PIXELS_MMAP 1
#endif

namespace ht {

#ifdef HT_PIXELS_MMAP
namespace {
// Below this a block comes from the ordinary heap; above it from a mapping of its own. glibc
// would raise its own mapping threshold after the first large free and keep later pictures on
// the heap, where freed sheets linger as resident memory.
constexpr size_t kOwnMapping = 256 * 1024;
} // namespace
#endif

namespace detail {

void* allocatePixels(size_t bytes) {
    if (bytes == 0) bytes = 1;
#ifdef HT_PIXELS_MMAP
    if (bytes >= kOwnMapping) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return p;
    }
#endif
    void* p = std::malloc(bytes);
    if (!p) throw std::bad_alloc();
    return p;
}

void freePixels(void* p, size_t bytes) noexcept {
    if (!p) return;
    if (bytes == 0) bytes = 1;
#ifdef HT_PIXELS_MMAP
    if (bytes >= kOwnMapping) {
        munmap(p, bytes);
        return;
    }
#endif
    std::free(p);
}

} // namespace detail

void returnPixelPages(PixelBuffer& pixels, size_t begin, size_t end) noexcept {
#ifdef HT_PIXELS_MMAP
    // Only a block of its own mapping starts on a page and owns every page it spans.
    if (pixels.capacity() < kOwnMapping || pixels.empty()) return;
    end = std::min(end, pixels.size());
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t first = (begin + page - 1) / page * page;
    const size_t last = end / page * page;
    if (last > first) madvise(pixels.data() + first, last - first, MADV_DONTNEED);
#else
    (void)pixels;
    (void)begin;
    (void)end;
#endif
}

} // namespace ht
