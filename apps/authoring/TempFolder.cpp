/*
 * Creates a uniquely named scratch folder and deletes it again, holding no state of its own: the
 * returned path is the only handle to it.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <dirent.h>
#include <unistd.h>
#include <vector>

namespace ht::authoring {

std::string makeTempFolder(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
    const std::string pattern = base + "/" + prefix + "-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so it needs a writable,
    // null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) return "";
    return buffer.data();
}

void removeTempFolder(const std::string& dir) {
    if (dir.empty()) return;
    if (DIR* d = ::opendir(dir.c_str())) {
        // rmdir takes only an empty folder, so the entries go first.
        while (dirent* entry = ::readdir(d)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") ::unlink((dir + "/" + name).c_str());
        }
        ::closedir(d);
    }
    ::rmdir(dir.c_str());
}

} // namespace ht::authoring
