/*
 * Holds the constant tables and small text tests that a pack's lists are compared with; no file is
 * opened here. Each table is a function-local static, built at its first call and handed out by
 * const reference, so callers share one copy that lives until the program ends. The table entries
 * are bare names or paths, and the caller adds the folder, screen size or extension where one is
 * lacking. For settings the parts work as a chain: settingKeys() pairs a name with a form,
 * matches() judges a value by that form, and describe() words the form for the message about a
 * value that failed.
 */
#include "GameFacts.h"

#include <cctype>

namespace htcontent {

// Names are stored with their extension because they are compared as they stand with the frame
// names in the sheets. The second text goes straight into messages, in brackets, so it has to read
// as a noun phrase.
const std::vector<NamedUse>& GameFacts::uiFrames() {
    static const std::vector<NamedUse> frames = {
        {"guage.png", "the status panel"},
        {"guage2.png", "the status panel"},
        {"honey_x0.png", "the status panel"},
        {"honey_x1.png", "the status panel"},
        {"zukan.png", "the home buttons"},
        {"tweet_icon.png", "the home buttons"},
        {"movie_icon.png", "the home buttons"},
        {"star_icon.png", "the home buttons"},
        {"quibex_apps_icon.png", "the home buttons"},
        {"textbox.png", "the text-box pages and the loading screen"},
        {"text_box_game.png", "the popup pages, the choices and the title and replay pop-ups"},
        {"next.png", "the scenario pages, the ending screen and the book pages"},
        {"close.png", "the scenario pages, the book pages, the story map and the picture book"},
        {"close_button.png", "the pop-ups' close buttons"},
        {"bg_pop_1136.png", "the book pages and the stage selection"},
        {"bg_pop_960.png", "the book pages and the stage selection on shorter screens"},
        {"pop_map_bg_1136.png", "the story map, the picture book and the picture viewer"},
        {"pop_map_bg_960.png", "the story map, the picture book and the picture viewer on shorter screens"},
        {"btn_start.png", "the title menu"},
        {"btn_map.png", "the title menu"},
        {"btn_illust.png", "the title menu"},
        {"btn3_comp.png", "the title menu"},
        {"btn_storymap_name.png", "the story map"},
        {"btn_storymap_name2.png", "the story map"},
        {"btn_storymap_name3.png", "the story map"},
        {"btn_story_name.png", "the stage selection"},
        {"btn_story2.png", "the stage selection"},
        {"btn_return.png", "the stage selection"},
        {"btn_sentakushi.png", "the stage selection"},
        {"arrow_left.png", "the stage selection"},
        {"arrow_right.png", "the stage selection"},
        {"tweet_pop.png", "the tweet pop-up"},
        {"icon_twitter.png", "the tweet pop-up"},
        {"movie_pop.png", "the reward-video pop-up"},
        {"btn_movie.png", "the reward-video pop-up"},
    };
    return frames;
}

// Paths are relative to the pack root. The order has an effect on messages: when two sheets hold
// the same frame name, the checker names the earlier one as the sheet that already has it.
const std::vector<std::string>& GameFacts::sheetLists() {
    static const std::vector<std::string> lists = {"images/image.plist", "images/characters/tex_chara.plist",
                                                   "images/items/tex_item.plist"};
    return lists;
}

// These are stems. The checker adds the folder, the screen size and the type, so "top" stands for
// images/background/top_1136.jpg and images/background/top_960.jpg, and both must exist.
const std::vector<NamedUse>& GameFacts::fixedBackgrounds() {
    static const std::vector<NamedUse> names = {
        {"home_c", "the title menu and the loading screen"},
        {"home_bg", "the story map and the picture book"},
        {"top", "the title screen"},
        {"splash", "the splash screen"},
        {"black", "the text-box pages"},
    };
    return names;
}

const std::vector<NamedUse>& GameFacts::fixedPngBackgrounds() {
    static const std::vector<NamedUse> names = {{"top_start", "the title's tap-to-start overlay"}};
    return names;
}

// Unlike the backgrounds these are whole paths. The checker picks the file kind by extension,
// ".mp3", ".ttf" and otherwise PNG, so an entry of another type needs a new case there too.
const std::vector<NamedUse>& GameFacts::fixedFiles() {
    static const std::vector<NamedUse> files = {
        {"sounds/bgm/home.mp3", "the title scene's music"},
        {"sounds/se/se1.mp3", "the button sound"},
        {"sounds/se/se2.mp3", "the item-recovery button's sound"},
        {"sounds/se/se3.mp3", "the sound of a collected item"},
        {"fonts/arial.ttf", "every label"},
        {"images/pict/zukan_small.png", "the picture book's locked entries"},
    };
    return files;
}

// 0 can stand for "no picture" because pictures are numbered from 1. "end4" is a valid marker that
// also gives 0, so this result cannot be used to tell whether a text is a marker; isEndingMarker()
// does that.
int GameFacts::endingPicture(const std::string& marker) {
    if (marker == "end1") return 17;
    if (marker == "end2") return 18;
    if (marker == "end3") return 19;
    return 0;
}

bool GameFacts::isEndingMarker(const std::string& text) {
    return text == "end1" || text == "end2" || text == "end3" || text == "end4";
}

const std::vector<std::string>& GameFacts::gameIntegerKeys() {
    static const std::vector<std::string> keys = {"flower_recovery_time", "tweet_recovery_time",
                                                  "movie_recovery_time",  "max_item",
                                                  "item_recovery_time",   "item_recovery_start_time"};
    return keys;
}

const std::vector<std::string>& GameFacts::gameTextKeys() {
    // The list is partly counted up, so a lambda builds it once, when the static is initialised.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k = {"flower_text_time", "txt_sns_tw", "txt_review"};
        for (int i = 1; i <= 3; ++i)
            k.push_back("txt_button_review" + std::to_string(i));
        for (int i = 1; i <= 3; ++i)
            k.push_back("tutorial" + std::to_string(i));
        // Gives push_time1 to push_time10, without leading zeros.
        for (int i = 1; i <= 10; ++i)
            k.push_back("push_time" + std::to_string(i));
        for (const char* s : {"push_tweet", "push_icon", "review_send_url_and", "apps_url_and", "txt_retry",
                              "txt_retry_yes", "txt_retry_no", "txt_last_map", "txt_end_first",
                              "txt_first_game", "txt_exstage1", "txt_exstage2", "txt_book_info"}) {
            k.push_back(s);
        }
        return k;
    }();
    return keys;
}

// Both keys are in gameTextKeys() too. The checker relies on that: a missing one is reported with
// the texts, and the link test then passes over it in silence.
const std::vector<std::string>& GameFacts::gameUrlKeys() {
    static const std::vector<std::string> keys = {"review_send_url_and", "apps_url_and"};
    return keys;
}

const std::vector<SettingKey>& GameFacts::settingKeys() {
    static const std::vector<SettingKey> keys = [] {
        std::vector<SettingKey> k;
        // Each prefix yields two settings, the prefix with "_api_key" (40 hexadecimal characters)
        // and with "_spot_id" (6 digits).
        for (const char* p : {"nend_banner", "nend_native_a", "nend_native_b", "nend_native_c", "nend_inter1",
                              "nend_inter2"}) {
            k.push_back({std::string(p) + "_api_key", SettingForm::Hex40});
            k.push_back({std::string(p) + "_spot_id", SettingForm::Digits6});
        }
        k.push_back({"imobile_publisher_id", SettingForm::Digits5});
        k.push_back({"imobile_media_id", SettingForm::Digits6});
        for (const char* s :
             {"imobile_inline_spot_id", "imobile_native_spot_id", "imobile_fullscreen1_spot_id",
              "imobile_fullscreen2_spot_id", "imobile_fullscreen3_spot_id", "imobile_fullscreen4_spot_id"}) {
            k.push_back({s, SettingForm::Digits6});
        }
        k.push_back({"zucks_frame_id", SettingForm::FrameId});
        k.push_back({"movie_app_id", SettingForm::Hex24});
        return k;
    }();
    return keys;
}

std::string GameFacts::describe(SettingForm form) {
    switch (form) {
    case SettingForm::Hex40:
        return "40 lowercase hexadecimal characters";
    case SettingForm::Digits5:
        return "5 decimal digits";
    case SettingForm::Digits6:
        return "6 decimal digits";
    case SettingForm::FrameId:
        return "an underscore and 10 lowercase hexadecimal characters";
    case SettingForm::Hex24:
        return "24 lowercase hexadecimal characters";
    }
    // Reached by no named form; it gives the function a result for a value outside the
    // enumerators. A new form needs a case here and in matches().
    return "";
}

// Each case tests the length first, so the character test can run to the end of the text and an
// empty value fails. "12345" fits Digits5, while " 12345" has six characters and does not.
bool GameFacts::matches(SettingForm form, const std::string& v) {
    // Starting at `from` lets FrameId step over its underscore. The cast to unsigned char is
    // needed because isdigit is undefined for negative values, which bytes above 127 can be.
    auto all = [&v](size_t from, auto pred) {
        for (size_t i = from; i < v.size(); ++i) {
            if (!pred(static_cast<unsigned char>(v[i]))) return false;
        }
        return true;
    };
    // Capital letters fail on purpose of the form: "a1" passes, "A1" does not.
    auto hex = [](unsigned char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); };
    auto digit = [](unsigned char c) { return std::isdigit(c) != 0; };
    switch (form) {
    case SettingForm::Hex40:
        return v.size() == 40 && all(0, hex);
    case SettingForm::Digits5:
        return v.size() == 5 && all(0, digit);
    case SettingForm::Digits6:
        return v.size() == 6 && all(0, digit);
    case SettingForm::FrameId:
        return v.size() == 11 && v[0] == '_' && all(1, hex);
    case SettingForm::Hex24:
        return v.size() == 24 && all(0, hex);
    }
    return false;
}

} // namespace htcontent
