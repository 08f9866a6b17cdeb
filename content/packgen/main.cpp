// honeytale-packgen MANIFEST OUT_DIR FONT WAV_DIR
// honeytale-packgen --icon FILE.png   (the application icon, 256 × 256)
//
// Draws every picture of the demo pack and synthesises its sounds, as the manifest lists them
// (content/build_pack.py writes it from the story source). Pictures go straight into OUT_DIR;
// sounds go to WAV_DIR as WAV files, which the build script encodes to MP3.

#include "Art.h"
#include "Audio.h"
#include "Icon.h"
#include "WebIcons.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace packgen;
namespace fs = std::filesystem;

namespace {

// Splits a manifest line at tabs. Empty fields in the middle are kept, so later positions do not
// shift, but an empty last field is dropped: "a", tab, tab, "b" gives three fields, "a", tab gives
// one. A line whose last required field is empty therefore fails the field count in run.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> f;
    std::string cur;
    std::istringstream in(line);
    while (std::getline(in, cur, '\t'))
        f.push_back(cur);
    return f;
}

// Holds what outlives a single manifest line: output folders, fonts, the failure count and the two
// sheets that chapter lines fill. The methods for manifest lines take the split fields with the
// kind at f[0], and rely on run having checked that enough of them are present.
struct Generator {
    fs::path out;
    fs::path wav;
    Text text;
    Sheet characters;
    Sheet items;
    int failures = 0;

    Generator(fs::path o, fs::path w, const std::string& font)
        : out(std::move(o)), wav(std::move(w)), text(font) {}

    // A failed write is counted rather than ending the run, so one run reports every such file;
    // run turns the count into the exit status.
    void check(bool ok, const fs::path& p) {
        if (!ok) {
            std::fprintf(stderr, "packgen: cannot write %s\n", p.c_str());
            ++failures;
        }
    }
    // `rel` is relative to `out` and may name folders that do not exist yet.
    void png(const Canvas& c, const fs::path& rel) {
        fs::create_directories((out / rel).parent_path());
        check(c.savePng((out / rel).string()), out / rel);
    }
    void jpg(const Canvas& c, const fs::path& rel) {
        fs::create_directories((out / rel).parent_path());
        check(c.saveJpg((out / rel).string(), 88), out / rel);
    }

    void ui() {
        Sheet sheet;
        addUiFrames(sheet, text);
        fs::create_directories(out / "images");
        check(sheet.write((out / "images").string(), "image"), out / "images/image.plist");
        // The list code loads these as files; both the bare names and images/ are provided.
        for (const char* dir : {"", "images/"}) {
            // With an empty `dir` the path is just the file name, so the picture lands directly in
            // `out`.
            png(scrollBar(true), fs::path(dir) / "scrollbar_vertical.png");
            png(scrollBar(false), fs::path(dir) / "scrollbar_horizontal.png");
        }
        png(lockedThumbnail(text), "images/pict/zukan_small.png");
    }

    // chapter N hue species itemShape anim1 anim2 anim3 anim4 itemA itemB title subtitle
    void chapter(const std::vector<std::string>& f) {
        int n = std::stoi(f[1]);
        float hue = std::stof(f[2]);
        Canvas pose;
        for (int k = 0; k < 4; ++k) {
            Canvas frame = characterFrame(f[3], hue, k, n, text);
            // Frame 3 is copied for the sharing picture before the next line moves the frame into
            // the sheet; after that move its contents can no longer be relied on.
            if (k == 3) pose = frame;
            characters.add(f[5 + k] + ".png", std::move(frame));
        }
        // Item frames 0 and 1 take their names from f[9] and f[10].
        for (int k = 0; k < 2; ++k)
            items.add(f[9 + k] + ".png", itemFrame(f[4], hue, k));
        // The file is named after f[8], the same name that the pose frame has in the character
        // sheet.
        png(sharingPicture(pose, hue, f[11], f[12], text), fs::path("images/sns") / (f[8] + ".png"));
    }

    // background name kind top bottom ground accent png caption caption2
    void background(const std::vector<std::string>& f) {
        RGBA col[4] = {hex(f[3]), hex(f[4]), hex(f[5]), hex(f[6])};
        bool asPng = f[7] == "1";
        // Each background is drawn anew at both heights rather than scaled, and the height becomes
        // part of the name: "x" gives x_1136 and x_960.
        for (int h : {1136, 960}) {
            // The second caption is optional: run asks for only nine fields, so f[9] may be
            // absent.
            Canvas c = packgen::background(f[2], col, 640, h, f[8], f.size() > 9 ? f[9] : "", text);
            fs::path rel =
                fs::path("images/background") / (f[1] + "_" + std::to_string(h) + (asPng ? ".png" : ".jpg"));
            if (asPng)
                png(c, rel);
            else
                jpg(c, rel);
        }
    }

    // portrait name species body accent caption
    void portraitLine(const std::vector<std::string>& f) {
        png(portrait(f[2], hex(f[3]), hex(f[4]), f[5], text), fs::path("images/effect") / (f[1] + ".png"));
    }

    // effect stem motif hue caption
    void effect(const std::vector<std::string>& f) {
        // Shares the card drawing with pictureLine, but passes 0 so that the card carries no
        // number.
        png(picture(f[2], std::stof(f[3]), f[4], 0, text), fs::path("images/effect") / (f[1] + ".png"));
    }

    // picture N motif hue caption
    void pictureLine(const std::vector<std::string>& f) {
        int n = std::stoi(f[1]);
        // The card is kept because the thumbnail is made from it. Number 3 gives
        // effect_illust_3.png and zukan_small_3.jpg.
        Canvas card = picture(f[2], std::stof(f[3]), f[4], n, text);
        png(card, fs::path("images/effect") / ("effect_illust_" + std::to_string(n) + ".png"));
        jpg(thumbnail(card, n, text),
            fs::path("images/pict") / ("zukan_small_" + std::to_string(n) + ".jpg"));
    }

    // bgm name mood root tempo seed
    void bgm(const std::vector<std::string>& f) {
        fs::create_directories(wav / "bgm");
        fs::path p = wav / "bgm" / (f[1] + ".wav");
        check(writeMusic(p.string(), f[2], std::stoi(f[3]), std::stoi(f[4]),
                         static_cast<unsigned>(std::stoul(f[5]))),
              p);
    }

    // se name style
    void se(const std::vector<std::string>& f) {
        fs::create_directories(wav / "se");
        fs::path p = wav / "se" / (f[1] + ".wav");
        check(writeEffect(p.string(), f[2]), p);
    }

    // Writes the sheets that chapter lines have been filling. Each sheet is one image with one
    // list, so this has to come after the last manifest line; frames added later would not be
    // written.
    void finish() {
        fs::create_directories(out / "images/characters");
        fs::create_directories(out / "images/items");
        check(characters.write((out / "images/characters").string(), "tex_chara"),
              out / "images/characters/tex_chara.plist");
        check(items.write((out / "images/items").string(), "tex_item"), out / "images/items/tex_item.plist");
    }
};

// Declared ahead so that main can stand before the definition.
int run(const char* manifest, const char* outDir, const char* font, const char* wavDir);

} // namespace

int main(int argc, char** argv) {
    // The icon modes need no manifest or font, so they are handled before the argument count is
    // checked and the libraries are started.
    if (argc == 3 && std::string(argv[1]) == "--icon") return writeAppIcon(argv[2]) ? 0 : 1; // the menu icon
    if (argc == 3 && std::string(argv[1]) == "--web-icons") return writeWebIcons(argv[2]) ? 0 : 1;
    if (argc != 5) {
        std::fprintf(stderr, "usage: honeytale-packgen MANIFEST OUT_DIR FONT WAV_DIR\n");
        return 2;
    }
    // The two calls signal failure differently: IMG_Init returns a mask of the formats it loaded,
    // TTF_Init returns 0 on success.
    if (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) == 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "packgen: SDL_image or SDL_ttf unavailable: %s\n", SDL_GetError());
        return 1;
    }
    int status = run(argv[1], argv[2], argv[3], argv[4]);
    TTF_Quit();
    IMG_Quit();
    return status;
}

namespace {

int run(const char* manifest, const char* outDir, const char* font, const char* wavDir) {
    // Lives inside this call so its fonts close before SDL_ttf shuts down.
    Generator gen(outDir, wavDir, font);
    // Without the font the captions would be silently left out, so stop before anything is drawn.
    if (!gen.text.ok()) return 1;
    std::ifstream in(manifest);
    if (!in) {
        std::fprintf(stderr, "packgen: cannot read %s\n", manifest);
        return 1;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines and # comments are skipped, so the number in an error message
        // matches the file.
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f = split(line);
        // The least number of fields for each kind, counting the kind itself: 13 for a chapter
        // covers f[0] to f[12]. Raise the number when a method starts to read a further required
        // field.
        static const std::vector<std::pair<std::string, size_t>> kArity = {
            {"ui", 1},     {"chapter", 13}, {"background", 9}, {"portrait", 6},
            {"effect", 5}, {"picture", 5},  {"bgm", 6},        {"se", 3}};
        size_t need = 0;
        for (const auto& [k, n] : kArity) {
            if (k == f[0]) need = n;
        }
        // `need` is still 0 for an unknown kind, so this one test rejects both unknown kinds and
        // short lines. Extra fields are let through.
        if (need == 0 || f.size() < need) {
            std::fprintf(stderr, "packgen: %s:%d: bad line \"%s\"\n", manifest, lineNo, line.c_str());
            // Unlike a failed write, a bad line ends the run at once: finish is not reached and
            // the sheets are not written, though files from earlier lines remain.
            return 1;
        }
        // Every kind in kArity needs a branch here; one without it would pass the check above and
        // then be ignored without a message.
        if (f[0] == "ui")
            gen.ui();
        else if (f[0] == "chapter")
            gen.chapter(f);
        else if (f[0] == "background")
            gen.background(f);
        else if (f[0] == "portrait")
            gen.portraitLine(f);
        else if (f[0] == "effect")
            gen.effect(f);
        else if (f[0] == "picture")
            gen.pictureLine(f);
        else if (f[0] == "bgm")
            gen.bgm(f);
        else if (f[0] == "se")
            gen.se(f);
    }
    gen.finish();
    return gen.failures == 0 ? 0 : 1;
}

} // namespace
