/*
 * Gives each test its own folder of the demo pack to change and then check. The constructor fills
 * _dir, read() and write() move whole lists between disk and memory, and problems() runs a new
 * checker on the folder, so it sees only changes already written.
 */
#include "PackCopy.h"

#include "PackChecker.h"

#include "engine/resource/PlistReader.h"
#include "engine/resource/PlistWriter.h"

#include <gtest/gtest.h>

#include "tests/support/PackLink.h"

#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

fs::path demoPack() {
    return fs::path(HONEYTALE_DEMO_PACK);
}

PackCopy::PackCopy(const std::string& name) {
    // The process id keeps test programs running side by side apart. Within one process the names
    // must differ: a second copy with the same name would empty the first one's folder.
    _dir = fs::temp_directory_path() / ("honeytale-content-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    for (const fs::directory_entry& e : fs::directory_iterator(demoPack())) {
        fs::path target = _dir / e.path().filename();
        if (e.path().filename() == "lists")
            fs::copy(e.path(), target, fs::copy_options::recursive);
        else if (e.is_directory())
            packlink::linkTree(e.path(), target);
        else
            packlink::linkFile(e.path(), target);
    }
}

PackCopy::~PackCopy() {
    // The error code overload keeps a failed clean-up from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(_dir, ec); // removes the links, never the demo pack's own names
}

ht::ValueMap PackCopy::read(const std::string& list) const {
    return ht::PlistReader::readMapFromPath((_dir / list).string());
}

void PackCopy::write(const std::string& list, const ht::ValueMap& root) {
    fs::remove(_dir / list);
    EXPECT_TRUE(ht::PlistWriter::writeToPath(root, (_dir / list).string())) << list;
}

ht::ValueVector& PackCopy::script(ht::ValueMap& messageRoot, int chapter) {
    // The reference points into messageRoot, so a change through it lands in the map that is later
    // written. Chapter 3 is found under "stage_3".
    return messageRoot["message"].asValueMap()["stage_" + std::to_string(chapter)].asValueVector();
}

ht::ValueMap& PackCopy::row(ht::ValueMap& messageRoot, int chapter, int row) {
    return script(messageRoot, chapter).at(static_cast<size_t>(row)).asValueMap();
}

void PackCopy::remove(const std::string& assetPath) {
    // fs::remove returns false when the file does not exist, so a mistyped path fails the test.
    ASSERT_TRUE(fs::remove(_dir / assetPath)) << assetPath;
}

void PackCopy::replace(const std::string& assetPath, const std::string& bytes) {
    fs::remove(_dir / assetPath); // a link to the demo pack's file: never written through
    std::ofstream out(_dir / assetPath, std::ios::binary);
    out << bytes;
}

std::vector<std::string> PackCopy::problems() const {
    std::vector<std::string> lines;
    for (const htcontent::Problem& p : htcontent::PackChecker(_dir.string()).run())
        lines.push_back(p.str());
    return lines;
}
