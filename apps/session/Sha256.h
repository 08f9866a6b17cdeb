#pragma once
// SHA-256, for the identity of a content pack and the store's digests in recorded sessions (the
// same sums sha256sum prints, so a pack's identity can be checked with the usual tools).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ht::session {

class Sha256 {
  public:
    Sha256();
    void update(const void* data, size_t size);
    void update(const std::string& text) { update(text.data(), text.size()); }
    /// The sum in lower-case hexadecimal (64 digits); the object is spent afterwards.
    std::string hex();
    /// The sum of one text, in hexadecimal.
    static std::string of(const std::string& text);

  private:
    void block(const uint8_t* data);

    std::array<uint32_t, 8> _state;
    std::array<uint8_t, 64> _buffer{};
    size_t _buffered = 0;
    uint64_t _length = 0; // bytes
};

} // namespace ht::session
