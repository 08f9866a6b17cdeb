#pragma once
// The parameter database (five property lists read once, on first use) and the saved-progress
// accessors.
//
// A lookup whose file, table, record or key is missing writes one log line naming all four, e.g.
//   content error: lists/db_stage_parameter.plist: scene/scene_7: key "maxexp" missing
// (each distinct fault once per process) and the getter returns its type's zero value. A value of
// another type converts as ht::Value converts (a numeric text reads as its number). Counts and
// times (the game table's "max_item" and waits, a chapter's "exp" and "maxexp") are held to the
// ranges of ParameterRange.h; a value outside is reported once and the nearest end is used.

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "game/data/StoryShape.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

class ResoucesManager : public ht::Ref {
  public:
    /// The singleton; the first call reads the five parameter lists.
    static ResoucesManager* getInstance();
    /// Where the lists are read from: by default ht::PlistReader::readMap(assetPath). A harness
    /// that starts the game many times (the scenario fuzz target) hands over lists it already
    /// holds, shared rather than copied at every start; an empty function restores the default.
    using ListSource = std::function<std::shared_ptr<const ht::ValueMap>(const std::string& assetPath)>;
    static void setListSource(ListSource source);

    /// True when each of the five lists was read and holds something (a reload after a fix can
    /// tell a pack the game cannot play from one it can).
    bool isEveryListRead();

    // --- tables (copies) -----------------------------------------------------------------
    /// Record "chara_%d" of the "chara" table.
    ht::ValueMap getCharaValue(int chara);
    /// Record "chara_%d" of the "items" table.
    ht::ValueMap getItemValue(int kind);
    /// Record "scene_%d" of the "scene" table.
    ht::ValueMap getStageValue(int chapter);
    /// The scenario rows "stage_%d" of the "message" table.
    ht::ValueVector getMessageValue(int chapter);
    /// The "game" dictionary.
    ht::ValueMap getGameValue();

    // --- chapters ------------------------------------------------------------------------
    /// Number of chapter records in the "scene" table.
    int getSceneCount();
    /// The story's shape as the stage list declares it (the game's own tables where it says
    /// nothing); a fault of the declaration is reported once, when the shape is first asked for.
    const StoryShape& getStoryShape();
    /// Experience per collected item in the chapter.
    int getSceneExp(int chapter);
    /// Experience that fills the chapter's gauge.
    int getSceneMaxExp(int chapter);
    /// Chapter title.
    std::string getSceneStagemName(int chapter);
    /// Chapter sub-title.
    std::string getSceneStagemName2(int chapter);
    /// The chapter's music file ("bgm" + ".mp3"), or "" when it has none.
    std::string getSceneBgmName(int chapter);
    /// The music of the chapter's special passages ("ex_bgm" + ".mp3").
    std::string getSceneExBgmName(int chapter);
    /// The background for an experience: of the rows up to the saved row index, the last whose
    /// "exp" is reached gives its "bg"; before any, the chapter's "bg".
    std::string getSceneBackGroundName(int chapter, int exp);

    // --- scenario rows -------------------------------------------------------------------
    /// Row i of the chapter's script; {"disp": -1} (the end marker) when i is out of range.
    ht::ValueMap getSenerioIndex(int chapter, int i);
    /// Number of rows of the chapter's script.
    int getSenerioSize(int chapter);

    // --- derived file names --------------------------------------------------------------
    /// Frame 0 … 3: the character's "anim1" … "anim4" + ".png".
    std::string getCharaAnimeFileName(int chara, int frame);
    /// Frame 4, 5: the item's "anim1", "anim2" + ".png".
    std::string getItemAnimeFileName(int kind, int frame);
    /// The sharing picture: the character's "anim4" + ".png" (under "images/sns/").
    std::string getSnsImage(int chara);

    // --- game values (times in seconds) --------------------------------------------------
    /// "flower_recovery_time": wait until the item-recovery button is ready again, s.
    int getRecoveySec();
    /// "tweet_recovery_time": wait until a tweet is rewarded again, s.
    int getTweetSec();
    /// "movie_recovery_time": wait until the next reward video, s.
    int getMovieSec();
    /// "flower_text_time": caption of the item-recovery countdown.
    std::string getRecoveryText();
    /// "max_item": number of item slots.
    int getItemMax();
    /// "item_recovery_time": until a collected item's slot is ready again, s.
    int getItemTime();
    /// "item_recovery_start_time": spacing of the slots' ready times on a reset, s.
    int getItemStartTime();
    /// "txt_sns_tw": the tweet.
    std::string getTwitterText();
    /// "txt_review": the review dialog's message.
    std::string getReviewText();
    /// "txt_button_review%d", i = 1 … 3: the review dialog's buttons.
    std::string getReviewButtonText(int i);
    /// "tutorial%d" with i + 1, i = 0 … 2: the tutorial dialogs.
    std::string getTutorialText(int i);
    /// "push_time%d", i = 1 … 10: the come-back reminders.
    std::string getPushLoginText(int i);
    /// "push_tweet": the tweet-ready notification.
    std::string getPushTweetText();
    /// "push_icon": the items-are-back notification.
    std::string getPushIconText();
    /// "review_send_url_and": the store page to review on.
    std::string getReviewUrl();
    /// "apps_url_and": the more-apps link.
    std::string getAppUrl();
    /// "txt_retry": the replay question.
    std::string getRetryText();
    /// "txt_retry_yes": the replay pop-up's confirming button.
    std::string getRetryButtonText1();
    /// "txt_retry_no": the replay pop-up's cancelling button.
    std::string getRetryButtonText2();
    /// "txt_last_map": the extra chapter became available.
    std::string getLastStageText();
    /// "txt_end_first": after the first ending.
    std::string getEndingFirstText();
    /// "txt_first_game": map or picture book opened before the game was begun.
    std::string getFirstGameText();
    /// Any text of the game table by its key ("txt_exstage1", "txt_book_info", ...).
    std::string getExText(std::string key);

    // --- saved progress ------------------------------------------------------------------
    /// A saved game exists (the first-launch set-up has completed).
    bool isSaveInit();
    void onSaveInit();
    /// Current chapter number. A chapter the pack does not have is a damaged value: logged once
    /// and read (and stored) as the last chapter reached and not completed, from its start.
    int getSceneNumber();
    void setSceneNumber(int chapter);
    /// Current scenario row index in the current chapter. Outside 0 … the script's size it is a
    /// damaged value: logged once and read (and stored) as 0.
    int getSceneIndex();
    void setSceneIndex(int row);
    /// Experience gathered in the current chapter; below 0 a damaged value, read as 0.
    int getExp();
    void setExp(int exp);
    /// Time an item slot is ready, epoch s.
    int64_t getItemResultTime(int slot);
    void setItemResultTime(int slot, int64_t time);
    /// Time from which the item-recovery button is ready, epoch s.
    int64_t getRecoveryTime();
    void setRecoveryTime(int64_t time);
    /// Time from which a tweet is rewarded again, epoch s.
    int64_t getRecoveryTwTime();
    void setRecoveryTwTime(int64_t time);
    /// Time from which the reward video is offered again, epoch s.
    int64_t getRecoveryMovieTime();
    void setRecoveryMovieTime(int64_t time);
    /// The chapter has been completed.
    bool isSceneClear(int chapter);
    void onSceneClear(int chapter);
    void offSceneClear(int chapter);
    /// Furthest scenario row reached in the chapter; below 0 a damaged value, read as the script's
    /// end for a completed chapter and 0 otherwise.
    int getSceneClearIndex(int chapter);
    /// Stores the row only when it is beyond the stored one: the furthest row never goes back.
    void setSceneClearIndex(int chapter, int row);
    /// Sets the furthest row back to 0.
    void setSceneClearIndexInit(int chapter);
    /// The chapter has been reached.
    bool isSceneStart(int chapter);
    void onSceneStart(int chapter);
    void offSceneStart(int chapter);
    /// Picture p of the picture book is unlocked.
    bool getPictureFlag(int picture);
    void setPictureFlag(int picture, bool unlocked);
    /// Tutorial dialog t (0 … 2) has been shown.
    bool isTutorialFlag(int tutorial);
    void setTutorialFlag(int tutorial, bool shown);
    /// Items collected since the new game.
    int getItemCount();
    void setItemCount(int count);
    /// Review state: 0 never answered, 1 declined for good, 2 answered later or reviewed.
    int getReviewFlag();
    void setReviewFlag(int state);
    /// Review checks since the last dialog.
    int getReviewCount();
    void setReviewCount(int count);
    /// Music name (cleared at every launch).
    void setBgmName(std::string name);
    /// The extra chapter has been made available (0 / 1).
    int getFlagLastMap();
    void setFlagLastMap(int flag);
    /// An ending has just been reached and the title must say so (0 / 1).
    int getEndingFirst();
    void setFlagEndingFirst(int flag);
    /// Sound is on.
    bool isSound();
    void onSound();
    /// Volumes 0 … 1; 0 while sound is off.
    float getBgmVolume();
    /// Stores the music volume and hands it to the sound manager at once.
    void setBgmVolume(float volume);
    float getSeVolume();
    void setSeVolume(float volume);
    float getVoiceVolume();
    void setVoiceVolume(float volume);

  private:
    /// The five lists, in the order of the fields below.
    enum class List { Chara, Item, Stage, Game, Message };

    ResoucesManager() = default;
    void load();
    /// The table dictionary of a list; null (reported) when the file or the table is missing.
    const ht::ValueMap* table(List list, const std::string& record, const char* key);
    /// A record of a table; null (reported) when missing.
    const ht::Value* record(List list, const std::string& recordName, const char* key);
    /// A key of a dictionary record (or of the game table when recordName is ""); null (reported).
    const ht::Value* value(List list, const std::string& recordName, const char* key);
    int intValue(List list, const std::string& recordName, const char* key);
    /// intValue held to the key's range (ParameterRange.h); a value outside it is reported once.
    int rangedValue(List list, const std::string& recordName, const char* key);
    std::string textValue(List list, const std::string& recordName, const char* key);
    /// A key of a scenario row; null (reported) when missing.
    const ht::Value* rowValue(int chapter, int row, const ht::ValueMap& rowMap, const char* key);
    void reportOnce(const std::string& line);
    /// One log line for a saved value out of its range and what it is read as.
    void reportDamaged(const std::string& key, int value, const std::string& readAs);
    /// True when the pack's chapter table has no record of the chapter.
    bool chapterOutsidePack(int chapter);

    std::shared_ptr<const ht::ValueMap> _charaTable;
    std::shared_ptr<const ht::ValueMap> _itemTable;
    std::shared_ptr<const ht::ValueMap> _stageTable;
    std::shared_ptr<const ht::ValueMap> _gameTable;
    std::shared_ptr<const ht::ValueMap> _messageTable;
    std::set<std::string> _reported;
    std::unique_ptr<StoryShape> _shape; // read on first use
    std::string _unreadable[5];         // by List: why a list that is there could not be read
};
