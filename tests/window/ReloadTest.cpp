// The author's loop in the window: the content-error panel (the game's content-error log lines,
// split and shown over the game) and reading the pack again with the progress kept, on a copy of
// the demo pack whose lists a test edits.

#include "ContentErrorPanel.h"
#include "NodePath.h"
#include "ScreenTestSupport.h"

#include "engine/base/Log.h"
#include "engine/resource/PlistReader.h"
#include "engine/resource/PlistWriter.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include "tests/support/PackLink.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/wait.h>

namespace fs = std::filesystem;
using ht::window::ContentErrorPanel;

namespace {

// Covers the loop at three levels: splitting log lines into entries, the panel and the reload
// inside a simulator, and the built window program run as a process of its own. The tests that
// load a pack edit the lists of a PackCopy, then compare panel entries, label texts and saved
// values around a reload. A ContentErrorPanel picks up content errors from the game's log by
// itself, so it has to exist before the step that logs the fault. Tests that need the demo pack
// are skipped when it is not built, and the window test also when xvfb-run is missing.
TEST(ContentErrorPanelTest, SplitsTheGamesContentErrorLines) {
    struct Case {
        const char* line;
        bool isError;
        const char *file, *record, *key, *what;
    };
    // The marker is "content error:" with its colon, also after another prefix such as "game: ". A
    // line without a list path keeps its whole message in what, and file, record and key stay
    // empty. The key is filled from the form key "maxexp"; a quoted name elsewhere, like "bg_ch",
    // does not count.
    const std::vector<Case> cases = {
        {"content error: lists/db_stage_parameter.plist: scene/scene_7: key \"maxexp\" missing", true,
         "lists/db_stage_parameter.plist", "scene/scene_7", "maxexp", "key \"maxexp\" missing"},
        {"content error: lists/db_message_parameter.plist: message/stage_3[5]: key \"exp\" missing", true,
         "lists/db_message_parameter.plist", "message/stage_3[5]", "exp", "key \"exp\" missing"},
        {"content error: lists/db_game_parameter.plist: game: key \"txt_x\" missing", true,
         "lists/db_game_parameter.plist", "game", "txt_x", "key \"txt_x\" missing"},
        {"content error: lists/db_chara_parameter.plist: file missing or empty (looking up chara_1)", true,
         "lists/db_chara_parameter.plist", "", "", "file missing or empty (looking up chara_1)"},
        {"content error: lists/db_message_parameter.plist: message/stage_2[0]: \"bg_ch\" names no "
         "background after its comma: the background stays",
         true, "lists/db_message_parameter.plist", "message/stage_2[0]", "",
         "\"bg_ch\" names no background after its comma: the background stays"},
        {"content error: background picture \"images/background/x_1136.jpg\" missing; nothing shown", true,
         "", "", "", "background picture \"images/background/x_1136.jpg\" missing; nothing shown"},
        {"game: content error: lists/a.plist: t/r: key \"k\" missing", true, "lists/a.plist", "t/r", "k",
         "key \"k\" missing"},
        {"GameScene CREATE", false, "", "", "", ""},
        {"content errors are listed below", false, "", "", "", ""},
    };
    for (const Case& c : cases) {
        ContentErrorPanel::Entry e;
        ASSERT_EQ(ContentErrorPanel::parse(c.line, e), c.isError) << c.line;
        // A refused line promises nothing about the entry, so its fields are not compared.
        if (!c.isError) continue;
        EXPECT_EQ(e.file, c.file) << c.line;
        EXPECT_EQ(e.record, c.record) << c.line;
        EXPECT_EQ(e.key, c.key) << c.line;
        EXPECT_EQ(e.what, c.what) << c.line;
    }
}

/// Records the touches it is handed.
struct Recorder : ht::window::TouchInterceptor {
    std::vector<std::string> seen;
    // Claims each touch, so the panel's touchBegan returns true whether the panel or the game took
    // it. What tells them apart is whether anything was added to seen.
    bool touchBegan(int, const ht::Vec2&) override {
        seen.push_back("began");
        return true;
    }
    void touchMoved(int, const ht::Vec2&) override { seen.push_back("moved"); }
    void touchEnded(int, const ht::Vec2&) override { seen.push_back("ended"); }
    void touchCancelled(int, const ht::Vec2&) override { seen.push_back("cancelled"); }
};

/// A copy of the demo pack: its lists copied (tests edit them), everything else hard-linked.
class PackCopy {
  public:
    PackCopy() {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal. On failure _dir stays empty, which the fixture's SetUp checks.
        char pattern[] = "/tmp/honeytale-pack-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) return;
        _dir = pattern;
        const fs::path demo = ht::sim::Simulator::defaultContentDir();
        for (const auto& entry : fs::directory_iterator(demo)) {
            const fs::path to = fs::path(_dir) / entry.path().filename();
            // A hard link is the same file under a second name, so writing to a linked list would
            // change the demo pack itself. That is why the lists are real copies.
            if (entry.path().filename() == "lists")
                fs::copy(entry.path(), to, fs::copy_options::recursive);
            else if (entry.is_directory())
                packlink::linkTree(entry.path(), to); // a symbolic link would lead out of the pack
            else
                packlink::linkFile(entry.path(), to);
        }
    }
    ~PackCopy() {
        // The error_code form keeps a failed clean-up from throwing out of a destructor. Removing
        // a hard link takes away this name only; the demo pack keeps its file.
        std::error_code ignored;
        if (!_dir.empty()) fs::remove_all(_dir, ignored);
    }
    const std::string& dir() const { return _dir; }
    /// Changes one list in place.
    void edit(const std::string& list, const std::function<void(ht::ValueMap&)>& change) const {
        const std::string path = _dir + "/lists/" + list;
        // The whole list is read, changed in memory and written back, so the file's layout may
        // differ afterwards even where its values do not.
        ht::ValueMap root = ht::PlistReader::readMapFromPath(path);
        change(root);
        ASSERT_TRUE(ht::PlistWriter::writeToPath(root, path)) << path;
    }
    /// Record "scene_N" of the stage list.
    static ht::ValueMap& scene(ht::ValueMap& root, int chapter) {
        // Returns a reference into root, so a change made through it is part of what edit() writes
        // back.
        return root["scene"].asValueMap()["scene_" + std::to_string(chapter)].asValueMap();
    }

  private:
    std::string _dir;
};

class ReloadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!ht::sim::Simulator::checkOptions({}).empty()) GTEST_SKIP() << "the demo pack is not built";
        ASSERT_FALSE(_pack.dir().empty());
    }
    void TearDown() override { _sim.reset(); }
    // Kept out of SetUp so that a test can break a list or create a panel before the game first
    // reads the pack.
    void start() {
        ht::sim::SimOptions options;
        options.contentDir = _pack.dir();
        _sim = std::make_unique<ht::sim::Simulator>(options, _out, _err);
    }
    void play(const std::string& lines) {
        std::istringstream in(lines);
        std::string line;
        // Runs the script line by line. The first line that fails ends play(), and its text and
        // the simulator's error go into the message.
        while (std::getline(in, line))
            ASSERT_TRUE(_sim->runLine(line)) << line << ": " << _sim->lastError();
    }
    static std::string labelText(const std::string& path) {
        ht::Node* n = ht::Director::getInstance()->getRunningScene();
        std::string failed;
        n = n ? ht::sim::NodePath::find(n, path, &failed) : nullptr;
        auto* label = dynamic_cast<ht::Label*>(n);
        // When there is no scene, no such node or a node that is not a label, the path comes back
        // in a sentence, so a failed comparison names what was looked for.
        return label ? label->getString() : "(no label at " + path + ")";
    }

    // Members are destroyed from the last to the first: the simulator goes before the streams it
    // writes to and before the folder it reads from.
    PackCopy _pack;
    std::ostringstream _out, _err;
    std::unique_ptr<ht::sim::Simulator> _sim;
};

TEST_F(ReloadTest, TheGamesContentErrorsShowInThePanelEachOnceAndATapHidesThem) {
    _pack.edit("db_stage_parameter.plist",
               [](ht::ValueMap& root) { PackCopy::scene(root, 1).erase("maxexp"); });
    ContentErrorPanel panel;
    Recorder game;
    panel.setNext(&game);
    start();
    play("warp 1 0\nwait 2\nexpect-scene GameScene");
    ASSERT_FALSE(panel.entries().empty()) << "the game logged what the list lacks";
    const ContentErrorPanel::Entry& e = panel.entries().front();
    EXPECT_EQ(e.file, "lists/db_stage_parameter.plist");
    EXPECT_EQ(e.record, "scene/scene_1");
    EXPECT_EQ(e.key, "maxexp");
    EXPECT_EQ(panel.entries().size(), 1u) << "reported once, however often the game looks it up";
    ASSERT_TRUE(panel.isShowing());

    // Drawn over the game at the top of the screen.
    ht::SoftwareRenderer renderer;
    renderer.beginFrame();
    renderer.drawScene(ht::Director::getInstance()->getRunningScene());
    // getPixel counts rows from the top, while touches count y from the bottom. Row 20 here and
    // the touch at y 1120 below, 16 points under the top edge of 1136, both fall on the panel.
    const ht::Color4B before = renderer.getImage().getPixel(320, 20);
    panel.draw(renderer);
    renderer.endFrame();
    const ht::Color4B after = renderer.getImage().getPixel(320, 20);
    EXPECT_NE(before, after);
    // Asks for red clearly above green instead of an exact colour, as the same frame already
    // showed another colour here before the panel was drawn.
    EXPECT_GT(after.r, after.g + 40) << "the panel's red";
    if (const char* dir = std::getenv("HONEYTALE_SCREENSHOTS"); dir && *dir) {
        EXPECT_EQ(renderer.getImage().savePng(std::string(dir) + "/content-error-panel.png"), "");
    }

    // A touch below the panel is the game's; one on it hides the panel and never reaches the game.
    EXPECT_TRUE(panel.touchBegan(0, ht::Vec2(320, 400)));
    panel.touchEnded(0, ht::Vec2(320, 400));
    EXPECT_EQ(game.seen, (std::vector<std::string>{"began", "ended"}));
    EXPECT_TRUE(panel.touchBegan(1, ht::Vec2(320, 1120)));
    // The panel took the start of touch 1, so it has to keep the end as well. If the end were
    // passed on, the game would see one without a start, and seen would grow to 3.
    panel.touchEnded(1, ht::Vec2(320, 1120));
    EXPECT_EQ(game.seen.size(), 2u);
    EXPECT_FALSE(panel.isShowing());
    EXPECT_EQ(panel.getRoot(), nullptr);

    // A new fault shows it again.
    ht::log("content error: lists/db_item_parameter.plist: items/chara_2: key \"anim1\" missing");
    EXPECT_TRUE(panel.isShowing());
}

TEST_F(ReloadTest, AReloadReadsTheChangedListsAndShowsThePageOnScreenAgainWithTheProgressKept) {
    start();
    play("warp 1 1\nwait 3\nexpect-node GameScene/1002/1004 visible=true\nexpect-save A65SX004 2");
    // Read before the lists change. The comparison after the reload shows that the old name really
    // was another one, so the new text must come from the edited list.
    const std::string name = labelText("GameScene/1000/1003");
    _pack.edit("db_stage_parameter.plist", [](ht::ValueMap& root) {
        PackCopy::scene(root, 1)["stage_name"] = ht::Value("書き直した名前");
    });
    _pack.edit("db_message_parameter.plist", [](ht::ValueMap& root) {
        // Entry 1 of stage_1 is the page that "warp 1 1" put on screen, so the new text can be
        // seen without moving on in the story.
        root["message"].asValueMap()["stage_1"].asValueVector()[1].asValueMap()["text"] =
            ht::Value("新しい文");
    });
    play("reload\nexpect-scene GameScene\nwait 3");
    EXPECT_NE(name, "書き直した名前");
    EXPECT_EQ(labelText("GameScene/1000/1003"), "書き直した名前") << "the status panel's chapter name";
    EXPECT_EQ(labelText("GameScene/1002/1004/1002/1008"), "新しい文") << "the page on screen, typed again";
    // A65SX004 was 2 before the reload and has to be 2 after it: showing the page again must not
    // count as reading on.
    play("expect-save A65SX002 1\nexpect-save A65SX004 2\nexpect-save A65SX011_0 true\nexpect-save "
         "A65SX013_1 true");
}

// A list broken mid-edit: the reload names the file, the line and column and what the parser
// found there, plays nothing on the broken pack, and the reload after the fix comes back to the
// page that was on screen before, with the progress as it was.
TEST_F(ReloadTest, ABrokenListIsNamedWithItsPlaceAndTheReloadAfterTheFixReturnsToThePage) {
    const std::string list = _pack.dir() + "/lists/db_message_parameter.plist";
    start();
    play("warp 1 2\nwait 3\nexpect-node GameScene/1002/1004 visible=true\nexpect-save A65SX004 3");
    // Holds the list byte for byte, so the fix later restores exactly what was there.
    std::string good;
    {
        std::ifstream in(list, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The first "</string>" of the list loses a letter.
    std::string broken = good;
    const size_t at = broken.find("</string>");
    ASSERT_NE(at, std::string::npos);
    // The 9 is the length of "</string>"; the replacement is one character shorter and has no line
    // break, so the line counted below stays right.
    broken.replace(at, 9, "</strin>");
    int line = 1;
    // Lines count from 1, and each line break before the broken tag adds one. The parser's message
    // has to name the same line.
    for (size_t i = 0; i < at; ++i)
        line += broken[i] == '\n';
    { std::ofstream(list, std::ios::binary | std::ios::trunc) << broken; }

    // Created after the first load and before the reload, so its entries come from the broken
    // list.
    ContentErrorPanel panel;
    play("reload\nwait 1\nexpect-scene TopScene");
    bool named = false;
    for (const ContentErrorPanel::Entry& e : panel.entries()) {
        named = named ||
                (e.file == "lists/db_message_parameter.plist" &&
                 e.what.find("XML error at line " + std::to_string(line) + ", column ") == 0 &&
                 e.what.find("where it found \"</strin>\": Start-end tags mismatch") != std::string::npos);
    }
    EXPECT_TRUE(named) << (panel.entries().empty() ? "(no entries)" : panel.entries().front().what);
    // The broken file is there but cannot be read. It should be reported once, as an XML error,
    // and not a second time as missing.
    EXPECT_EQ(_out.str().find("file missing or empty"), std::string::npos);
    EXPECT_NE(
        _out.str().find("reload: 1 content error\n  content error: lists/db_message_parameter.plist: XML "
                        "error at line " +
                        std::to_string(line) + ", column "),
        std::string::npos)
        << _out.str();
    play("expect-save A65SX002 1\nexpect-save A65SX004 3");

    { std::ofstream(list, std::ios::binary | std::ios::trunc) << good; }
    // Empties the collected output, so the search below cannot match something the first reload
    // printed.
    _out.str("");
    // No warp is sent here. The reload finds its way back from the title screen to chapter 1, row
    // 2, by itself, although the failed reload came in between.
    play("reload\nexpect-scene GameScene\nwait 3\nexpect-node GameScene/1002/1004 visible=true\n"
         "expect-save A65SX002 1\nexpect-save A65SX004 3");
    EXPECT_NE(_out.str().find("reload: no content errors"), std::string::npos) << _out.str();
}

TEST_F(ReloadTest, AReloadComesBackToTheScreenThatWasShowing) {
    start();
    // After the reload no tap is sent, yet TopScene/1005, which the title brings up after a tap,
    // is visible again.
    play("launch\nwait 4\ntap 320 300\nwait 1\nexpect-scene TopScene\nreload\nwait 1\nexpect-scene TopScene\n"
         "expect-node TopScene/1005 visible=true");
}

TEST(WindowReloadTest, TheWindowShowsAPacksContentErrorsAndReadsThePackAgain) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (the Debian package xvfb)";
    if (!ht::sim::Simulator::checkOptions({}).empty()) GTEST_SKIP() << "the demo pack is not built";
    PackCopy pack;
    pack.edit("db_stage_parameter.plist",
              [](ht::ValueMap& root) { PackCopy::scene(root, 1).erase("maxexp"); });
    const std::string window = std::string(HONEYTALE_BINARY_DIR) + "/apps/honeytale";
    const std::string capture = pack.dir() + "/window.png", out = pack.dir() + "/out.txt";
    // The times depend on each other: the reload at 1 s must come before the capture at 2 s, and
    // the capture before the exit at 2.5 s. Leak detection is off for this process, since a leak
    // report would change its exit status.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1024x768x24' '" +
                                window + "' --content '" + pack.dir() +
                                "' --size 320x568 --warp 1:0 --reload-after 1 " + "--capture '" + capture +
                                "' --capture-after 2 --quit-after 2.5 >'" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    // system() returns a wait status, not an exit code. WEXITSTATUS means something only after
    // WIFEXITED has said that the process ended normally.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see " << out;
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("warp: chapter 1 row 0 along 0 > 1"), std::string::npos) << text;
    EXPECT_NE(text.find("read the pack again: 1 content error"), std::string::npos) << text;
    EXPECT_NE(
        text.find("honeytale: content error: lists/db_stage_parameter.plist: scene/scene_1: key \"maxexp\""),
        std::string::npos)
        << "in the log too: " << text;
    std::string error;
    const ht::Image image = ht::Image::load(capture, &error);
    ASSERT_EQ(error, "") << text;
    // The window is half the design size, 320 × 568 for 640 × 1136, so (160, 8) corresponds to
    // (320, 16), inside the strip at the top where the panel lies.
    const ht::Color4B top = image.getPixel(160, 8);
    EXPECT_GT(top.r, top.g + 40) << "the panel over the game after the reload";
}

} // namespace
