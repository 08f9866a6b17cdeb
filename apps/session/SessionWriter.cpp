/*
 * Writes the recording with pwrite at offsets it tracks itself, which lets the trailing "frames N"
 * line be rewritten in place while other lines are appended at _end. _batchAt holds the start of
 * that line, and line() or lines() ends the batch by resetting it. A failed write closes the
 * descriptor, after which isOpen() is false and further writes do nothing.
 */
#include "SessionWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace ht::session {

SessionWriter::~SessionWriter() {
    if (_fd >= 0) ::close(_fd);
}

std::string SessionWriter::open(const std::string& path) {
    if (_fd >= 0) ::close(_fd);
    _fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (_fd < 0) return "cannot write the recording " + path + ": " + std::strerror(errno);
    _path = path;
    _error.clear();
    _end = 0;
    _batchAt = -1;
    _batchFrames = 0;
    return "";
}

bool SessionWriter::writeAt(int64_t offset, const std::string& bytes) {
    if (_fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The message is built before close(), which may change errno.
            _error = "cannot write the recording " + _path + ": " + std::strerror(n < 0 ? errno : ENOSPC);
            ::close(_fd);
            _fd = -1;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // A rewrite starts before the end, so the length is the larger of the two: "frames 9" at
    // offset 100 ends at 109, "frames 10" at 110.
    _end = std::max<int64_t>(_end, offset + static_cast<int64_t>(bytes.size()));
    return true;
}

void SessionWriter::line(const std::string& text) {
    _batchAt = -1;
    _batchFrames = 0;
    writeAt(_end, text + "\n");
}

void SessionWriter::lines(const std::vector<std::string>& texts) {
    std::string bytes;
    for (const std::string& text : texts)
        bytes += text + "\n";
    _batchAt = -1;
    _batchFrames = 0;
    writeAt(_end, bytes);
}

void SessionWriter::frame() {
    if (_fd < 0) return;
    if (_batchAt < 0) _batchAt = _end;
    ++_batchFrames;
    // The count only grows, so each rewrite covers the one before it.
    writeAt(_batchAt, "frames " + std::to_string(_batchFrames) + "\n");
}

void SessionWriter::fail(const std::string& error) {
    if (_fd < 0) return;
    _error = "the recording " + _path + " stops: " + error;
    ::close(_fd);
    _fd = -1;
}

void SessionWriter::close() {
    if (_fd < 0) return;
    line("end");
    // Writing "end" may itself have failed and closed the descriptor.
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
}

} // namespace ht::session
