#pragma once
// The keys of the saved progress. Only ResoucesManager and GameManager's scene steps use them;
// tests and tools read them to look at a save.

#include <cstdio>
#include <string>

constexpr const char* kKeySaveInit = "A65SX001";          ///< bool: a saved game exists
constexpr const char* kKeySceneNumber = "A65SX002";       ///< int: current chapter
constexpr const char* kKeyNextScene = "A65SX003";         ///< int: next scene step
constexpr const char* kKeySceneIndex = "A65SX004";        ///< int: scenario row of the current chapter
constexpr const char* kKeyExp = "A65SX005";               ///< int: experience in the current chapter
constexpr const char* kKeyItemResultTime = "A65SX007";    ///< int, by item slot: ready time (epoch s)
constexpr const char* kKeyRecoveryTime = "A65SX008";      ///< int: item-recovery button ready from (epoch s)
constexpr const char* kKeyRecoveryTwTime = "A65SX009";    ///< int: tweet rewarded again from (epoch s)
constexpr const char* kKeyRecoveryMovieTime = "A65SX010"; ///< int: reward video offered again from (epoch s)
constexpr const char* kKeySceneClear = "A65SX011";        ///< bool, by chapter: completed
constexpr const char* kKeySceneClearIndex = "A65SX012";   ///< int, by chapter: furthest row reached
constexpr const char* kKeySceneStart = "A65SX013";        ///< bool, by chapter: reached
constexpr const char* kKeyPictureFlag = "A65SX014";       ///< bool, by picture: unlocked
constexpr const char* kKeyTutorialFlag = "A65SX015";      ///< bool, by tutorial 0 … 2: shown
constexpr const char* kKeyItemCount = "A65SX016";         ///< int: items collected
constexpr const char* kKeyReviewFlag = "A65SX018";        ///< int: review state 0, 1, 2
constexpr const char* kKeyReviewCount = "A65SX019";       ///< int: review checks since the last dialog
constexpr const char* kKeyBgmName = "A65SX020";           ///< text: music name
constexpr const char* kKeyFlagLastMap = "A65SX021";       ///< int: extra chapter available
constexpr const char* kKeyEndingFirst = "A65SX022";       ///< int: an ending was just reached
constexpr const char* kKeyPrevScene = "A65SX023";         ///< int: previous scene step
constexpr const char* kKeySound = "A65SX024";             ///< bool: sound on
constexpr const char* kKeyBgmVolume = "A65SX025";         ///< double: music volume 0 … 1
constexpr const char* kKeySeVolume = "A65SX026";          ///< double: sound-effect volume 0 … 1
constexpr const char* kKeyVoiceVolume = "A65SX027";       ///< double: voice volume 0 … 1

/// The stored key of an indexed value: the base key, "_" and the index in decimal ("A65SX007_3").
inline std::string saveKeyWithIndex(const char* baseKey, int index) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s_%d", baseKey, index);
    return buffer;
}
