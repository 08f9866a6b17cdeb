/*
 * Gives a content pack an identity: one SHA-256 over its files, with their count and total size.
 * identify() takes the answer from a .pack-sha256 file in the folder when there is one, and
 * otherwise has of() read the whole pack. Failures come back in the result's error text.
 */
#include "PackDigest.h"

#include "Sha256.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace ht::session {

namespace fs = std::filesystem;

PackDigest PackDigest::of(const std::string& dir) {
    PackDigest result;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        result.error = dir + " is not a folder";
        return result;
    }
    std::vector<std::string> paths;
    fs::recursive_directory_iterator it(dir, fs::directory_options::follow_directory_symlink, ec), end;
    // A failed increment sets ec and ends the loop; the check after it turns that into an error.
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Names starting with a dot are left out and such folders not entered, so .pack-sha256
        // does not change the digest.
        if (!name.empty() && name[0] == '.') {
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec)) paths.push_back(fs::relative(it->path(), dir, ec).generic_string());
    }
    if (ec) {
        result.error = "cannot list " + dir + ": " + ec.message();
        return result;
    }
    // Folders list their entries in no fixed order; sorting makes equal packs give equal digests.
    std::sort(paths.begin(), paths.end());
    Sha256 manifest;
    std::vector<char> buffer(1 << 16);
    for (const std::string& path : paths) {
        std::FILE* file = std::fopen((dir + "/" + path).c_str(), "rb");
        if (!file) {
            result.error = "cannot read " + dir + "/" + path;
            return result;
        }
        Sha256 sum;
        size_t got = 0;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
            sum.update(buffer.data(), got);
            result.bytes += got;
        }
        // fread returns 0 both at the end and on an error; ferror tells them apart and must be
        // asked before fclose.
        const bool failed = std::ferror(file) != 0;
        std::fclose(file);
        if (failed) {
            result.error = "cannot read " + dir + "/" + path;
            return result;
        }
        // One line per file, laid out as sha256sum prints it: hash, two spaces, path. Renaming a
        // file therefore changes the digest too.
        manifest.update(sum.hex() + "  " + path + "\n");
        ++result.files;
    }
    result.sha256 = manifest.hex();
    return result;
}

PackDigest PackDigest::identify(const std::string& dir) {
    if (std::FILE* file = std::fopen((dir + "/.pack-sha256").c_str(), "rb")) {
        char sum[80] = {0};
        unsigned long long files = 0, bytes = 0;
        const int got = std::fscanf(file, "sha256:%64[0-9a-f] %llu files %llu bytes", sum, &files, &bytes);
        std::fclose(file);
        PackDigest named;
        // The scan also accepts fewer than 64 digits, so the length is checked. A malformed file
        // is an error, not a reason to read the pack.
        if (got == 3 && std::string(sum).size() == 64) {
            named.sha256 = sum;
            named.files = files;
            named.bytes = bytes;
            return named;
        }
        named.error = dir + "/.pack-sha256 is not \"sha256:<64 hexadecimal digits> N files B bytes\"";
        return named;
    }
    return of(dir);
}

std::string PackDigest::describe() const {
    return "sha256:" + sha256 + ", " + std::to_string(files) + " files, " + std::to_string(bytes) + " bytes";
}

} // namespace ht::session
