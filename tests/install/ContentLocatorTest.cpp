// Where the executables find the demo pack: beside their install prefix first, so a moved
// prefix still finds its own pack, then the build's pack.

#include "ContentLocator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using ht::apps::ContentLocator;

namespace {

// Gives each test an empty install prefix with only a bin folder; the test adds the pack it needs.
// The process id in the name keeps test programs running at the same time apart.
class ContentLocatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        _root = fs::temp_directory_path() / ("honeytale-locator-" + std::to_string(getpid()));
        // Clears what a killed run with the same process id may have left. A folder that does not
        // exist is no error here.
        fs::remove_all(_root);
        fs::create_directories(_root / "prefix/bin");
    }
    void TearDown() override { fs::remove_all(_root); }
    fs::path _root;
};

} // namespace

TEST_F(ContentLocatorTest, InstalledPackBesideThePrefixComesFirst) {
    const fs::path pack = _root / "prefix/share/honeytale/content/demo";
    fs::create_directories(pack / "lists");
    // locate() gets the folder of the executable, not the prefix, and finds share/ beside that bin
    // folder.
    const auto place = ContentLocator::locate((_root / "prefix/bin").string());
    EXPECT_EQ(place.origin, "installed");
    // Paths compare by their parts, without asking the disk, so a result still holding "bin/.."
    // would fail.
    EXPECT_EQ(fs::path(place.dir), pack);
    EXPECT_EQ(ContentLocator::describe(place), "the installed content pack " + pack.string());
}

TEST_F(ContentLocatorTest, MovedPrefixFindsItsOwnPack) {
    fs::create_directories(_root / "prefix/share/honeytale/content/demo/lists");
    // Renamed after the pack is in place, so only a search starting from the executable's folder
    // can find it.
    fs::rename(_root / "prefix", _root / "moved");
    const auto place = ContentLocator::locate((_root / "moved/bin").string());
    EXPECT_EQ(place.origin, "installed");
    EXPECT_EQ(fs::path(place.dir), _root / "moved/share/honeytale/content/demo");
}

TEST_F(ContentLocatorTest, FolderWithoutListsIsNoPackSoTheBuildsIsTaken) {
    fs::create_directories(_root / "prefix/share/honeytale/content/demo/images");
    // The empty string covers an executable whose own folder is not known.
    for (const std::string& exeDir : {(_root / "prefix/bin").string(), std::string()}) {
        const auto place = ContentLocator::locate(exeDir);
        EXPECT_EQ(place.origin, "build") << exeDir;
        EXPECT_EQ(place.dir, HONEYTALE_DEMO_PACK) << exeDir;
    }
}

TEST(ContentLocator, HelpNamesBothPlacesInOrder) {
    const std::string help = ContentLocator::searchHelp("  ");
    const size_t installed = help.find("share/honeytale/content/demo");
    const size_t build = help.find(HONEYTALE_DEMO_PACK);
    ASSERT_NE(installed, std::string::npos);
    // Needed before the comparison: npos is the largest size_t, so a missing build path would pass
    // as "later".
    ASSERT_NE(build, std::string::npos);
    EXPECT_LT(installed, build);
}

TEST_F(ContentLocatorTest, AnInstalledExecutablesHelpNamesNoBuildFolder) {
    fs::create_directories(_root / "prefix/share/honeytale/content/demo/lists");
    const std::string help = ContentLocator::searchHelp("  ", (_root / "prefix/bin").string());
    EXPECT_NE(help.find((_root / "prefix/share/honeytale/content/demo").string()), std::string::npos) << help;
    EXPECT_EQ(help.find(HONEYTALE_DEMO_PACK), std::string::npos) << help;
    // Also catches wording about a build, not just its path.
    EXPECT_EQ(help.find("build"), std::string::npos) << help;
}
