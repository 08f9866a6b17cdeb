/*
 * Makes the starter story file in a new or empty folder and composes the instructions shown after
 * it. write() reports by its return text, where "" means success; nextSteps() touches no file and
 * builds its paths from the same folder name.
 */
#include "NewStory.h"

#include "NewStoryTemplate.h"

#include <filesystem>
#include <fstream>

namespace htcontent {

std::string NewStory::write(const std::string& dir) {
    namespace fs = std::filesystem;
    // The error_code overloads keep filesystem errors from being thrown, so they end up as text
    // for the caller.
    std::error_code ec;
    if (fs::exists(dir, ec)) {
        if (!fs::is_directory(dir, ec)) return dir + " exists and is not a folder";
        // A folder with anything in it is refused before the stream is opened, because opening
        // would truncate an existing story.py.
        if (!fs::is_empty(dir, ec)) return dir + " is not empty; give a new folder (nothing is overwritten)";
    } else if (!fs::create_directories(dir, ec)) {
        return "cannot make the folder " + dir + ": " + ec.message();
    }
    const fs::path story = fs::path(dir) / "story.py";
    std::ofstream out(story, std::ios::binary);
    out << kNewStoryTemplate;
    out.close();
    // Tested after close(), so a failure while the last buffered bytes are flushed counts too.
    if (!out) return "cannot write " + story.string();
    return "";
}

std::string NewStory::nextSteps(const std::string& dir) {
    const std::string story = (std::filesystem::path(dir) / "story.py").string();
    const std::string pack = (std::filesystem::path(dir) / "pack").string();
    return "wrote " + story +
           ": three chapters and the extra chapter, one choice, two endings, placeholder art.\n"
           "Build it into a pack from the source tree (PACKGEN is the honeytale-packgen the game's build\n"
           "makes, under its content/ folder; the font is any TrueType font covering Japanese):\n"
           "  python3 content/build_pack.py --story " +
           story +
           " --packgen PACKGEN \\\n      --font /usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf "
           "--out " +
           pack +
           "\n"
           "then check it and play it:\n"
           "  honeytale-content check " +
           pack + "\n  honeytale --content " + pack + "      (F5 reads it again after a rebuild)\n" +
           "Edit the chapters in " + story + "; content/README.md lists the row helpers and every limit.\n";
}

} // namespace htcontent
