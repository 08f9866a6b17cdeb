#pragma once
// Checks a content pack against everything the game reads from it.

#include "PackFiles.h"
#include "Problem.h"

#include "engine/base/Value.h"

#include <map>
#include <set>
#include <string>
#include <vector>

struct ParameterRange;
class StoryShape;

namespace htcontent {

class ChapterFlow;

/// Reads a pack's lists, sheets and files and reports every defect the game would run into:
/// missing or mistyped keys per record and per row kind, chapter links, choices, sprite frames,
/// derived file names (present, inside the pack once links are followed, readable, and for a
/// picture decoding whole), counts and times outside their ranges (game/data/ParameterRange.h),
/// the settings' forms and the font's coverage of the texts.
class PackChecker {
  public:
    /// `root` is the pack folder (the one holding lists/, images/, sounds/, fonts/).
    explicit PackChecker(std::string root);

    /// Runs every check; the problems in the order found (empty when the pack is complete).
    std::vector<Problem> run();

    /// The five parameter lists, the settings list, and their table keys.
    static const std::vector<std::pair<std::string, std::string>>& lists();

  private:
    // Loading.
    bool loadList(const std::string& file, const std::string& tableKey, ht::ValueMap& table);
    // One pass per concern.
    void checkSheets();
    void checkStages();
    void checkCharacters();
    void checkItems();
    void checkScripts();
    void checkScript(int chapter, const ht::ValueVector& rows);
    void checkFlow();
    void checkMapRows(const ChapterFlow& flow, const std::set<int>& reached);
    /// The declared shape: "choice" against the scripts, every chapter on one map row.
    void checkShape();
    /// Rows of a declared map that some route passes without starting a chapter of them.
    void checkMapOrder(const StoryShape& shape);
    void checkPictures();
    void checkGame();
    void checkSettings();
    void checkFixedFiles();
    void checkFont();

    // Helpers; each reports what it finds wrong.
    void report(const std::string& file, const std::string& where, const std::string& key,
                const std::string& message);
    const ht::Value* need(const ht::ValueMap& m, const std::string& file, const std::string& where,
                          const std::string& key, const std::string& why);
    bool needInt(const ht::ValueMap& m, const std::string& file, const std::string& where,
                 const std::string& key, const std::string& why, int& out);
    bool needText(const ht::ValueMap& m, const std::string& file, const std::string& where,
                  const std::string& key, const std::string& why, std::string& out);
    void needFile(const std::string& file, const std::string& where, const std::string& key,
                  const std::string& assetPath, FileKind kind, const std::string& what = "");
    /// Reports a value outside its range (true when it is outside).
    bool outOfRange(const std::string& file, const std::string& where, const std::string& key, int v,
                    const ParameterRange* range);
    void needBackground(const std::string& file, const std::string& where, const std::string& key,
                        const std::string& name, bool png = false);
    void needFrame(const std::string& file, const std::string& where, const std::string& key,
                   const std::string& frame, const std::string& usedBy);
    /// Names each key of `m` the game does not read, with the nearest one it does.
    void unknownKeys(const ht::ValueMap& m, const std::vector<std::string>& known, const std::string& file,
                     const std::string& where);
    void noteText(const std::string& text, const std::string& file, const std::string& where,
                  const std::string& key);
    /// A file the code opens by name: reported under its own path.
    void needFixed(const std::string& assetPath, FileKind kind, const std::string& usedBy);
    /// The records of a table named prefix + number, checked to run 0 … n − 1 with nothing else.
    std::map<int, const ht::ValueMap*> numberedRecords(const ht::ValueMap& table, const std::string& file,
                                                       const std::string& tableKey, const std::string& prefix,
                                                       ht::Value::Type type);

    std::string _root;
    PackFiles _files;
    std::vector<Problem> _problems;

    std::map<std::string, ht::ValueMap> _tables; // by file
    std::map<std::string, bool> _loaded;
    int _chapterCount = 0;
    std::vector<int> _maxExp; // per chapter; 0 when unknown
    std::vector<bool> _hasBlackPage;
    ht::ValueMap _stageRoot; // the stage list's root: "scene" and "map"
    /// Per chapter: the row of the choice that ends its script, or -1 (-2 when unknown).
    std::vector<int> _closingChoice;
    std::set<std::string> _frames;
    std::map<std::string, std::string> _frameSheet;
    std::set<int> _unlocked;
    std::set<std::string> _endings;
    std::map<char32_t, std::string> _characters;                 // code point -> first place it is used
    std::map<std::string, std::pair<size_t, int>> _missingFiles; // path -> (first problem, more places)
};

} // namespace htcontent
