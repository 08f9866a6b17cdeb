#pragma once
// Writes a recording as it goes: every line reaches the file at once, and the count of the frames
// run since the last line is kept up to date in the file's last line, so that a process killed
// at any moment leaves a recording that ends with its last whole frame.

#include <cstdint>
#include <string>
#include <vector>

namespace ht::session {

class SessionWriter {
  public:
    SessionWriter() = default;
    ~SessionWriter();
    SessionWriter(const SessionWriter&) = delete;
    SessionWriter& operator=(const SessionWriter&) = delete;

    /// Creates (or empties) the file; "" or what went wrong.
    std::string open(const std::string& path);
    /// Appends a line (no line break in it); the frames counted so far stay in the line before.
    void line(const std::string& text);
    /// Appends lines in one write, so that a process killed meanwhile leaves all of them or none
    /// (but for a cut inside the last, which the reader leaves out).
    void lines(const std::vector<std::string>& texts);
    /// One more frame: the last line becomes or stays "frames N".
    void frame();
    /// Writes "end" and closes the file.
    void close();
    /// Stops writing with an error (the recording ends where it is, without "end").
    void fail(const std::string& error);

    bool isOpen() const { return _fd >= 0; }
    /// Bytes in the file.
    uint64_t size() const { return static_cast<uint64_t>(_end); }
    /// What went wrong writing ("" while nothing has); the writer stops at the first failure.
    const std::string& error() const { return _error; }
    const std::string& path() const { return _path; }

  private:
    bool writeAt(int64_t offset, const std::string& bytes);

    int _fd = -1;
    std::string _path;
    std::string _error;
    int64_t _end = 0;        // the file's length
    int64_t _batchAt = -1;   // where the "frames N" line being counted starts, -1 when none
    int64_t _batchFrames = 0;
};

} // namespace ht::session
