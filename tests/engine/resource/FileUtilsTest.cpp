#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TEST(FileUtils, ListsRegularFilesSortedAndRefusesPathsOutOfTheRoot) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("sounds/se/sub"));
    for (const char* name : {"sounds/se/b.mp3", "sounds/se/a.mp3", "top.txt"}) std::ofstream(dir.file(name)) << "x";
    auto* files = ht::FileUtils::getInstance();
    files->setAssetRoot(dir.path());
    EXPECT_EQ(files->listFiles("sounds/se"), (std::vector<std::string>{"a.mp3", "b.mp3"}));
    EXPECT_EQ(files->listFiles(""), (std::vector<std::string>{"top.txt"}));
    EXPECT_TRUE(files->listFiles("nowhere").empty());
    ht::LogCapture log;
    EXPECT_TRUE(files->listFiles("sounds/../..").empty());
    EXPECT_TRUE(log.contains("leaves the asset root"));
}

TEST(FileUtils, DirectoryOfKeepsTheTrailingSlash) {
    EXPECT_EQ(ht::FileUtils::directoryOf("images/characters/tex_chara.plist"), "images/characters/");
    EXPECT_EQ(ht::FileUtils::directoryOf("image.plist"), "");
}
