/*
 * Builds small asset folders on disk and checks what the file layer lists, reads and refuses in
 * them. Listing and reading share one asset root, set on a singleton, so each test that touches
 * files sets the root first. A refusal shows up in several ways that have to agree: an empty
 * result, a log line and a fault text. Links, a FIFO, a folder and a link loop stand where a list
 * is expected, to separate a bad path from a bad kind of file.
 */
#include "engine/resource/FileUtils.h"
#include "engine/base/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

TEST(FileUtils, ListsRegularFilesSortedAndRefusesPathsOutOfTheRoot) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("sounds/se/sub"));
    // Made in the order b, a so that the sorted result can't come from creation order. The folder
    // "sub" must be missing from the listing, as must top.txt, which lies higher up.
    for (const char* name : {"sounds/se/b.mp3", "sounds/se/a.mp3", "top.txt"})
        std::ofstream(dir.file(name)) << "x";
    auto* files = ht::FileUtils::getInstance();
    files->setAssetRoot(dir.path());
    EXPECT_EQ(files->listFiles("sounds/se"), (std::vector<std::string>{"a.mp3", "b.mp3"}));
    EXPECT_EQ(files->listFiles(""), (std::vector<std::string>{"top.txt"}));
    EXPECT_TRUE(files->listFiles("nowhere").empty());
    ht::LogCapture log;
    // The first ".." leads back to the root and the second leaves it, so the whole path has to be
    // judged, not just its first part.
    EXPECT_TRUE(files->listFiles("sounds/../..").empty());
    EXPECT_TRUE(log.contains("leaves the asset root"));
}

TEST(FileUtils, DirectoryOfKeepsTheTrailingSlash) {
    EXPECT_EQ(ht::FileUtils::directoryOf("images/characters/tex_chara.plist"), "images/characters/");
    EXPECT_EQ(ht::FileUtils::directoryOf("image.plist"), "");
}

namespace {
// One key, so a successful read gives a map of size 1 and a refused one a map of size 0.
const char* kList = "<plist><dict><key>k</key><integer>1</integer></dict></plist>";
} // namespace

TEST(FileUtils, PathsStayInsideTheRootAfterLinksAreFollowedAndOnlyRegularFilesAreRead) {
    namespace fs = std::filesystem;
    TempDir outside, dir;
    fs::create_directories(outside.file("lists"));
    std::ofstream(outside.file("lists/a.plist")) << kList;
    std::ofstream(outside.file("secret.plist")) << kList;
    fs::create_directories(dir.file("lists"));
    fs::create_directories(dir.file("images"));
    std::ofstream(dir.file("lists/own.plist")) << kList;
    fs::create_symlink(outside.file("lists"), dir.file("linked")); // a whole folder out of the pack
    fs::create_symlink(outside.file("secret.plist"), dir.file("images/s.plist")); // one file out of the pack
    fs::create_symlink("../lists/own.plist", dir.file("images/alias.plist"));     // a link that stays inside
    fs::create_symlink(outside.file("lists"), dir.file("images/deeper")); // a folder out, below another
    // The link names itself, so following it ends in the system's "too many levels" error.
    fs::create_symlink("loop.plist", dir.file("lists/loop.plist"));
    // Opening a FIFO for reading normally blocks until a writer comes, so the kind of file has to
    // be found out before any plain open or this test would hang.
    ASSERT_EQ(::mkfifo(dir.file("lists/fifo.plist").c_str(), 0600), 0);
    fs::create_directories(dir.file("lists/folder.plist"));
    auto* files = ht::FileUtils::getInstance();
    files->setAssetRoot(dir.path());

    struct Case {
        const char* path;
        bool reads;
        const char* log;
    } cases[] = {
        {"lists/own.plist", true, ""},
        {"images/alias.plist", true, ""},
        {"linked/a.plist", false,
         "\"linked/a.plist\" that leaves the asset root (a link leads out of the pack)"},
        {"images/s.plist", false,
         "\"images/s.plist\" that leaves the asset root (a link leads out of the pack)"},
        {"images/deeper/a.plist", false,
         "\"images/deeper/a.plist\" that leaves the asset root (a link leads out of the pack)"},
        {"lists/fifo.plist", false, "cannot read lists/fifo.plist: a FIFO, not a regular file"},
        {"lists/folder.plist", false, "cannot read lists/folder.plist: a folder, not a regular file"},
        {"lists/loop.plist", false, "cannot read lists/loop.plist: Too many levels of symbolic links"},
        {"lists/none.plist", false, "cannot read lists/none.plist: no such file"},
    };
    for (const auto& c : cases) {
        ht::LogCapture log;
        EXPECT_EQ(files->getValueMapFromFile(c.path).size(), c.reads ? 1u : 0u) << c.path;
        EXPECT_EQ(files->isFileExist(c.path), c.reads) << c.path;
        // An empty fault text means the file can be read, hence the comparison with c.reads.
        EXPECT_EQ(files->fileFault(c.path).empty(), c.reads) << c.path << ": " << files->fileFault(c.path);
        if (!c.reads) {
            EXPECT_TRUE(log.contains(c.log))
                << c.path << ": " << (log.lines().empty() ? "(no log)" : log.lines()[0]);
        }
    }
    // "s.plist" and "deeper" lead out of the root and are left out; a link that stays inside is
    // listed under its own name.
    EXPECT_EQ(files->listFiles("images"), (std::vector<std::string>{"alias.plist"}));
    EXPECT_TRUE(files->listFiles("linked").empty());
    EXPECT_EQ(ht::FileUtils::pathFault(dir.path(), "linked/a.plist"), "a link leads out of the pack");
    EXPECT_EQ(ht::FileUtils::pathFault(dir.path(), "lists/own.plist"), "");
    EXPECT_EQ(files->fileFault("lists/fifo.plist"), "a FIFO, not a regular file");
    EXPECT_EQ(files->fileFault("lists/folder.plist"), "a folder, not a regular file");
    EXPECT_EQ(files->fileFault("lists/none.plist"), "no such file");

    // A root reached through a link is the folder it leads to: its files are inside.
    TempDir via;
    fs::create_symlink(dir.path(), via.file("pack"));
    files->setAssetRoot(via.file("pack"));
    EXPECT_EQ(files->fileFault("lists/own.plist"), "");
    EXPECT_EQ(files->fileFault("images/alias.plist"), "");
    // Resolving the root must not loosen the check: this link still ends outside the real folder.
    EXPECT_EQ(files->fileFault("images/s.plist"), "the path is not allowed");
}
