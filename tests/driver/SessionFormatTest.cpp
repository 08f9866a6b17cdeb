// The pieces of a recorded session: the digests (checked against sha256sum), the store's entries
// as a recording writes them, the writer that keeps the frame count in the file's last line, and
// the recorder's steps and clock, driven by a timer the test moves.

#include "PackDigest.h"
#include "SessionFile.h"
#include "SessionRecorder.h"
#include "SessionWriter.h"
#include "Sha256.h"
#include "StoreState.h"

#include "engine/base/Clock.h"
#include "engine/storage/UserDefault.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using ht::session::StoreState;

// Reads in binary so that comparisons and sizes see the exact bytes. A file that cannot be opened
// reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class TempDir {
  public:
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // not a pointer to a literal.
    TempDir() {
        char pattern[] = "/tmp/honeytale-session-unit-XXXXXX";
        _path = ::mkdtemp(pattern) ? pattern : "";
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(_path, ignored);
    }
    const std::string& path() const { return _path; }

  private:
    std::string _path;
};

TEST(SessionFormatTest, Sha256GivesTheStandardSums) {
    // FIPS 180-2's examples, and a text longer than one block.
    EXPECT_EQ(ht::session::Sha256::of(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(ht::session::Sha256::of("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(ht::session::Sha256::of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // Feeds the sum in pieces that do not line up with its 64-byte blocks: 999 bytes are 15 blocks
    // and 39 bytes, so update has to carry a partial block from call to call. The last piece is a
    // single byte, since 1001 × 999 = 999999.
    ht::session::Sha256 pieces;
    const std::string million(1000000, 'a');
    for (size_t at = 0; at < million.size(); at += 999)
        pieces.update(million.data() + at, std::min<size_t>(999, million.size() - at));
    EXPECT_EQ(pieces.hex(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(SessionFormatTest, PackDigestIsWhatSha256sumSaysOfThePack) {
    // Each temporary stream closes at the end of its statement, so the contents are on disk before
    // the digest reads them. The blank in a folder name and the two hidden entries are there for
    // the shell command to cope with.
    TempDir pack;
    fs::create_directories(pack.path() + "/lists");
    fs::create_directories(pack.path() + "/images/sub dir");
    fs::create_directories(pack.path() + "/.cache");
    std::ofstream(pack.path() + "/lists/a.plist") << "<plist/>";
    std::ofstream(pack.path() + "/images/sub dir/b.png") << std::string(70000, 'x');
    std::ofstream(pack.path() + "/images/B.png") << "upper case sorts first";
    std::ofstream(pack.path() + "/.DS_Store") << "not the pack's";
    std::ofstream(pack.path() + "/.cache/c") << "not the pack's";

    const ht::session::PackDigest digest = ht::session::PackDigest::of(pack.path());
    ASSERT_EQ(digest.error, "");
    EXPECT_EQ(digest.files, 3u);
    // The sizes of the three visible files; the hidden ones add nothing.
    EXPECT_EQ(digest.bytes, 8u + 70000u + 22u);
    // The command PackDigest.h gives, run by the shell.
    const std::string out = pack.path() + "/../sum.txt";
    // Sorting in the C locale fixes a byte order that does not depend on the machine, and the null
    // separators keep the path with a blank in one piece. The result goes outside the pack,
    // because the shell may create it before find lists the files.
    const std::string command = "cd '" + pack.path() +
                                "' && find . -type f -not -path '*/.*' | sed 's|^\\./||' | LC_ALL=C sort | "
                                "tr '\\n' '\\0' | xargs -0 sha256sum | sha256sum | cut -c1-64 >'" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // cut ends its output with a line feed, which the digest does not carry.
    EXPECT_EQ(digest.sha256 + "\n", readFile(out));
    std::remove(out.c_str());

    EXPECT_NE(ht::session::PackDigest::of(pack.path() + "/none").error, "");

    // A copy made for the browser names the pack it was made from.
    std::ofstream(pack.path() + "/.pack-sha256") << "sha256:" << std::string(64, 'b') << " 240 files 19 bytes\n";
    // identify takes the sum and the count from the name file: it reports 240 files although the
    // folder holds three.
    const ht::session::PackDigest named = ht::session::PackDigest::identify(pack.path());
    EXPECT_EQ(named.sha256, std::string(64, 'b'));
    EXPECT_EQ(named.files, 240u);
    EXPECT_EQ(ht::session::PackDigest::of(pack.path()).sha256, digest.sha256) << "the name is no file of the pack";
    // Opening the stream again truncates the file. A name that cannot be read is an error, not a
    // reason to fall back on hashing the folder.
    std::ofstream(pack.path() + "/.pack-sha256") << "sha256:nonsense\n";
    EXPECT_NE(ht::session::PackDigest::identify(pack.path()).error, "");
}

TEST(SessionFormatTest, StoreEntriesReadBackAsTheyWereWritten) {
    struct Case {
        ht::StoreEntry::Type type;
        const char* key;
        ht::Value value;
        const char* text;
    };
    // An entry has to stay on one line and split again without doubt, so line feeds and
    // backslashes in a string are escaped, and a key that is empty or holds blanks is quoted.
    // Blanks at the end of a value and a leading # belong to the value. The smallest int is
    // written as a subtraction because 2147483648 itself does not fit an int.
    const Case cases[] = {
        {ht::StoreEntry::Type::INT, "A65SX003", ht::Value(-2147483647 - 1), "A65SX003 int -2147483648"},
        {ht::StoreEntry::Type::DOUBLE, "d", ht::Value(0.1), "d double 0.1"},
        {ht::StoreEntry::Type::DOUBLE, "big", ht::Value(1e300), "big double 1e+300"},
        {ht::StoreEntry::Type::BOOL, "b", ht::Value(true), "b bool true"},
        {ht::StoreEntry::Type::STRING, "s", ht::Value(std::string("two\nlines\\ and  ")), "s string two\\nlines\\\\ and  "},
        {ht::StoreEntry::Type::STRING, "empty", ht::Value(std::string()), "empty string "},
        {ht::StoreEntry::Type::STRING, "key with \"blanks\"", ht::Value(std::string("# not a comment")),
         "\"key with \\\"blanks\\\"\" string # not a comment"},
        {ht::StoreEntry::Type::INT, "", ht::Value(1), "\"\" int 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ht::StoreEntry entry;
        entry.key = c.key;
        entry.type = c.type;
        entry.value = c.value;
        // The number of an INT entry also goes into whole, the field that holds it in 64 bits.
        if (c.type == ht::StoreEntry::Type::INT) entry.whole = c.value.asInt();
        EXPECT_EQ(StoreState::entryText(entry), c.text);
        ht::StoreEntry back;
        std::string error;
        ASSERT_TRUE(StoreState::parseEntry(c.text, back, error)) << error;
        EXPECT_EQ(back.key, c.key);
        EXPECT_EQ(back.type, c.type);
        // Writing the parsed entry out again compares the value as well, whatever its type,
        // without a branch for each.
        EXPECT_EQ(StoreState::entryText(back), c.text);
    }
    // Times are 64-bit whole numbers.
    ht::StoreEntry time;
    std::string error;
    ASSERT_TRUE(StoreState::parseEntry("t int 4102444800", time, error)) << error;
    EXPECT_EQ(time.whole, 4102444800LL);
    EXPECT_EQ(StoreState::entryText(time), "t int 4102444800");
    // In turn: no value, a fraction, a number beyond 64 bits, a word that is no bool, an unknown
    // type, a key whose quote is never closed, and an unknown escape.
    for (const char* bad : {"A int", "A int 1.5", "A int 99999999999999999999", "A bool yes", "A float 1", "\"A int 1",
                            "A string bad\\escape"}) {
        ht::StoreEntry entry;
        std::string error;
        EXPECT_FALSE(StoreState::parseEntry(bad, entry, error)) << bad;
        EXPECT_NE(error, "") << bad;
    }
}

TEST(SessionFormatTest, StoreChangesAndDigest) {
    StoreState a, b;
    std::string error;
    ASSERT_TRUE(a.set("k1 int 1", error));
    ASSERT_TRUE(a.set("k2 int 2", error));
    ASSERT_TRUE(b.set("k2 int 3", error));
    ASSERT_TRUE(b.set("k3 bool true", error));
    // The changes lead from a to b: k1 exists only in a and is removed, k2 has a new value, and k3
    // is new.
    const auto changes = a.changesTo(b);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_TRUE(changes[0].removed);
    EXPECT_EQ(changes[0].key, "k1");
    EXPECT_EQ(changes[1].text, "k2 int 3");
    EXPECT_EQ(changes[2].text, "k3 bool true");
    // The digest is of the entries' lines: the sum sha256sum prints for them.
    EXPECT_EQ(b.digest(), ht::session::Sha256::of("k2 int 3\nk3 bool true\n").substr(0, 16));
    // An empty store has no lines, so its digest is the first 16 digits of the sum of an empty
    // text.
    EXPECT_EQ(StoreState().digest(), "e3b0c44298fc1c14");
}

TEST(SessionFormatTest, TheWriterKeepsTheFrameCountInTheFileAsItGoes) {
    TempDir dir;
    const std::string path = dir.path() + "/s.session";
    ht::session::SessionWriter writer;
    ASSERT_EQ(writer.open(path), "");
    writer.line("launch");
    // Twelve frames take the count from 9 to 10, where the last line grows by one character and
    // must still be replaced cleanly. The file is read while the writer has it open, so each count
    // must already have reached it.
    for (int i = 1; i <= 12; ++i) {
        writer.frame();
        // What a kill now would leave.
        EXPECT_EQ(readFile(path), "launch\nframes " + std::to_string(i) + "\n");
    }
    // Other lines end the running count, so the next frame begins a new frames line at 1 instead
    // of raising the 12.
    writer.lines({"stored k int 1", "digest 0123456789abcdef"});
    writer.frame();
    writer.close();
    EXPECT_EQ(readFile(path), "launch\nframes 12\nstored k int 1\ndigest 0123456789abcdef\nframes 1\nend\n");
    EXPECT_EQ(writer.size(), readFile(path).size());
    EXPECT_NE(ht::session::SessionWriter().open(dir.path() + "/no/such/folder/s.session"), "");
}

TEST(SessionFormatTest, TheReaderTellsRecordingsFromScriptsAndSaysWhatIsWrong) {
    // The digest here is that of an empty store although the header stores k. Parsing still
    // succeeds, so the reader does not compare the two.
    const std::string header = "honeytale-session 1\npack sha256:" + std::string(64, 'a') +
                               " 1 files 2 bytes\nseed 5\nclock 100\nstore k int 1\ndigest " +
                               StoreState().digest() + "\n";
    struct Case {
        std::string text;
        const char* error; // part of the message, "" when it reads
    };
    // A text that does not open with the session line reads as a plain script, without any header.
    // With it, the version and the pack line are checked, store lines are refused once the body
    // has begun, and nothing may follow the end line.
    const Case cases[] = {
        {header + "launch\nframes 3\nend\n", ""},
        {"# a bot's trace\nlaunch\nwait 1\n", ""},
        {"honeytale-session 2\n", "version 2 (this build reads version 1"},
        {"honeytale-session 1\nseed 5\n", "no pack line"},
        {"honeytale-session 1\npack sha256:abc 1 files 2 bytes\n", "bad pack line"},
        {header + "launch\nend\nframes 1\n", "after the recording's end"},
        {header + "launch\nstore k int 2\n", "a store line after the session began"},
        {header.substr(0, header.find("digest")), "cut short in its header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ht::session::SessionFile file;
        const std::string error = ht::session::SessionFile::parse(c.text, "F", file);
        if (*c.error == '\0')
            EXPECT_EQ(error, "");
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    ht::session::SessionFile file;
    // Breaks off inside the digest line, as a recording stopped in the middle of a write would.
    // That is no parse error: the reader returns what is complete and sets cutShort.
    ASSERT_EQ(ht::session::SessionFile::parse(header + "launch\nframes 3\nstored k int 2\nstored j int 1\ndi", "F", file),
              "");
    EXPECT_TRUE(file.isRecording);
    EXPECT_EQ(file.header.seed, 5u);
    EXPECT_EQ(file.header.clock, 100);
    EXPECT_EQ(file.header.store.entries().at("k"), "k int 1");
    // The change cut off before its digest is left out with the cut line.
    ASSERT_EQ(file.body.size(), 2u);
    EXPECT_EQ(file.body[1].text, "frames 3");
    // Numbers count from the top of the file: six header lines, then launch on 7 and frames on 8.
    EXPECT_EQ(file.body[1].number, 8);
    EXPECT_TRUE(file.cutShort);
    EXPECT_FALSE(file.ended);
}

TEST(SessionFormatTest, TheRecorderStepsWithRealTimeAndSleepsOverAStall) {
    TempDir dir;
    fs::create_directories(dir.path() + "/pack/lists");
    std::ofstream(dir.path() + "/pack/lists/a.plist") << "<plist/>";
    ht::UserDefault::setStorePath(ht::UserDefault::kInMemory);
    // Declared outside the block because the recorder's timer reads it by reference and must not
    // outlive it.
    double now = 5; // seconds on the shell's timer
    {
        ht::session::SessionRecorder recorder;
        ht::session::SessionRecorder::Settings settings;
        settings.path = dir.path() + "/r.session";
        settings.contentDir = dir.path() + "/pack";
        settings.seedGiven = true;
        settings.seed = 42;
        settings.realSeconds = [&now] { return now; };
        ASSERT_EQ(recorder.begin(settings), "");
        const int64_t start = ht::Clock::now();
        // Reports each due step back as done, as the recorder counts frames by these calls and not
        // by what stepsDue returned.
        auto run = [&recorder](int steps) {
            for (int i = 0; i < steps; ++i)
                recorder.stepped();
        };
        EXPECT_EQ(recorder.stepsDue(), 0) << "the first look starts the timing";
        struct Step {
            double seconds; // the timer moves on by this much
            int steps;      // steps due
        };
        // 1/60 s a frame; a frame a little early or late is still one step; two frames' time is two.
        const Step steps[] = {{1.0 / 60, 1}, {0.016, 1}, {0.0175, 1}, {0.004, 0}, {2.0 / 60, 2}, {0.2, 12}};
        // The time left over carries on from look to look. After the 0.004 s the total is 3.25
        // frames, so nothing is due beyond the three already run; the next two looks bring it to
        // 5.25 and 17.25, hence 2 and 12 steps.
        for (const Step& s : steps) {
            now += s.seconds;
            const int due = recorder.stepsDue();
            EXPECT_EQ(due, s.steps) << s.seconds;
            run(due);
        }
        EXPECT_EQ(recorder.frames(), 17);
        // Set between steps, so the recording has to close its run of 17 frames and write the
        // change with a digest before the next frames.
        ht::UserDefault::getInstance()->setIntegerForKey("k", 7);
        // A stall of 10 s: the most steps at once, the rest a sleep of the clock.
        now += 10;
        EXPECT_EQ(recorder.stepsDue(), 15);
        run(15);
        // The timer has not moved since the last look: the step comes from the time that the limit
        // of 15 held back.
        EXPECT_EQ(recorder.stepsDue(), 1);
        // The clock has now advanced 17/60 + 9.737 + 16/60 = 10.287 s, which reads as 10 in whole
        // seconds.
        run(1);
        // As the driver sets its clock: the start, the sleeps, the frames.
        EXPECT_EQ(ht::Clock::now(), start + 10);
        // Recorded as a press with the position first and the finger last. A third has no exact
        // float, so it is written with enough digits to read back as the same one.
        recorder.touch(ht::session::SessionRecorder::TouchPhase::BEGAN, 2, ht::Vec2(320.5f, 1.f / 3));
        // Writes the end line, which the reader reports through ended and does not list in the
        // body.
        recorder.finish();
    }
    const std::string text = readFile(dir.path() + "/r.session");
    ht::UserDefault::getInstance()->close();
    ht::session::SessionFile file;
    ASSERT_EQ(ht::session::SessionFile::parse(text, "r", file), "") << text;
    EXPECT_EQ(file.header.seed, 42u);
    EXPECT_TRUE(file.ended);
    std::string body;
    for (const auto& line : file.body)
        body += line.text + "\n";
    // The sleep: the timer ran 10.2875 s, the frames 17/60 s; all of the rest but what 16 steps
    // take up (the steps that follow catch up 15), in whole milliseconds.
    EXPECT_EQ(body, "launch\nframes 17\nstored k int 7\ndigest " + ht::session::Sha256::of("k int 7\n").substr(0, 16) +
                        "\nsleep 9.737\nframes 16\npress 320.5 0.33333334 2\n");
}

} // namespace
