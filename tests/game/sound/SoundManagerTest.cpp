// The sound manager and the sound actions, through the silent audio backend: which calls reach
// the audio engine, when, and at which volumes.

#include "support/GameHarness.h"

#include "engine/action/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Node.h"
#include "engine/storage/UserDefault.h"
#include "game/data/ResoucesManager.h"
#include "game/sound/FadeBGM.h"
#include "game/sound/PlayBGM.h"
#include "game/sound/PlaySE.h"
#include "game/sound/PlayVoice.h"
#include "game/sound/SoundManager.h"
#include "game/sound/StopBGM.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ht::AudioEngine;
using ht::AudioState;

// Every test gets a fresh fixture. The usual order inside one is to arrange, empty the call
// record, act, then read the record, because expectations compare what was recorded since the last
// read.
class SoundManagerTest : public ::testing::Test {
  protected:
    // A fatal failure here makes the test framework skip the test body, so no test goes on with
    // `sound` still null.
    void SetUp() override {
        ASSERT_TRUE(GameHarness::demoContentAvailable()) << "build the demo pack first";
        // The saved settings a new game writes: sound on, every volume 1.
        auto* resources = ResoucesManager::getInstance();
        resources->onSound();
        // Tests that set no volume of their own rely on these three values when they expect
        // `volume=1` in a recorded call or a level of 1 at the start of a fade.
        resources->setBgmVolume(1.0f);
        resources->setSeVolume(1.0f);
        resources->setVoiceVolume(1.0f);
        sound = SoundManager::getInstance();
        GameHarness::calls(); // drop the set-up's calls
    }

    /// The calls recorded since the last look that contain `text`.
    static std::vector<std::string> callsWith(const std::string& text) {
        // Reading the record empties it, so lines that do not contain the text are lost along with
        // those returned. Where two kinds of call have to be compared, take the whole list once
        // and search that.
        std::vector<std::string> found;
        for (const std::string& line : GameHarness::calls()) {
            if (line.find(text) != std::string::npos) found.push_back(line);
        }
        return found;
    }
    // Writes the saved flag straight into the store instead of going through `ResoucesManager`, so
    // a test can switch sound off before a sound starts and on again while it runs.
    static void setSoundFlag(bool on) { ht::UserDefault::getInstance()->setBoolForKey("A65SX024", on); }

    // Built before `SetUp` runs and destroyed after the test body, so the harness outlives every
    // use of the managers in a test.
    GameHarness game;
    // Borrowed from the singleton in `SetUp`; the fixture never deletes it.
    SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, PlayBgmStartsTheTrackLoopingAtTheSavedVolume) {
    ResoucesManager::getInstance()->setBgmVolume(0.75f);
    GameHarness::calls();
    sound->playBGM("home.mp3");

    // Comparing the whole list also proves that there was just one start. The bare name gains its
    // folder on the way to the engine, while the manager goes on reporting it without the folder.
    EXPECT_EQ(callsWith("play2d"),
              std::vector<std::string>{"audio play2d sounds/bgm/home.mp3 loop=1 volume=0.75"});
    EXPECT_EQ(sound->getCurrentBgmName(), "home.mp3");
    EXPECT_EQ(AudioEngine::getState(sound->getBgmId()), AudioState::PLAYING);
    EXPECT_TRUE(game.logContains("PLAYBGM=home.mp3"));
}

TEST_F(SoundManagerTest, PlayBgmWithAnEmptyNameDoesNothing) {
    sound->playBGM("home.mp3");
    const int id = sound->getBgmId();
    GameHarness::calls();

    sound->playBGM("");
    // Deliberately unfiltered: an empty name may cause no recorded call of any kind, neither a
    // stop nor a change of volume.
    EXPECT_TRUE(GameHarness::calls().empty());
    EXPECT_EQ(sound->getCurrentBgmName(), "home.mp3");
    EXPECT_EQ(sound->getBgmId(), id);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);
}

TEST_F(SoundManagerTest, ChangeBgmWhileNothingPlaysStartsAtOnce) {
    sound->changeBGM("home.mp3", 0.5f);
    // No frame has run since the request, so the start must have happened inside `changeBGM`
    // itself; with no old track to fade, the half second plays no part.
    EXPECT_EQ(callsWith("play2d").size(), 1u);
    EXPECT_EQ(AudioEngine::getState(sound->getBgmId()), AudioState::PLAYING);
    EXPECT_EQ(sound->getNumberOfRunningActions(), 0);
}

TEST_F(SoundManagerTest, ChangeBgmWithTheCurrentNameKeepsTheTrack) {
    sound->changeBGM("home.mp3", 0.5f);
    const int id = sound->getBgmId();
    GameHarness::calls();

    sound->changeBGM("home.mp3", 0.5f);
    // Twice the length of the requested fade, so a change begun by mistake would have had time to
    // finish and give the BGM a new id.
    game.runSeconds(1);
    EXPECT_TRUE(callsWith("play2d").empty());
    EXPECT_TRUE(callsWith("stop").empty());
    EXPECT_EQ(sound->getBgmId(), id);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);
}

TEST_F(SoundManagerTest, ChangeBgmWhileATrackPlaysFadesStopsThenStartsTheNewOne) {
    sound->changeBGM("home.mp3", 0.5f);
    // Kept now because `getBgmId` moves on to the new track once the fade is over, and the old one
    // is still checked after that.
    const int old = sound->getBgmId();
    ResoucesManager::getInstance()->setBgmVolume(0.8f); // the running track follows at once
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(old), 0.8f);
    GameHarness::calls();

    sound->changeBGM("bgm_01.mp3", 1.0f);
    EXPECT_EQ(sound->getCurrentBgmName(), "bgm_01.mp3"); // taken before the fade
    game.runSeconds(0.5);
    // Halfway through a one-second fade from 0.8 to 0 the level is 0.8 * 0.5 = 0.4. The tolerance
    // of 0.03 equals about 0.04 seconds of this fade, which leaves room for whole frames.
    EXPECT_NEAR(AudioEngine::getVolume(old), 0.4f, 0.03f);
    // The name already belongs to the new track, but the id stays with the old one until the new
    // one really starts.
    EXPECT_EQ(sound->getBgmId(), old);
    EXPECT_TRUE(callsWith("play2d").empty());

    // Brings the total to 1.1 seconds, a little past the end of the fade, so the stop and the
    // start that follow it have both run.
    game.runSeconds(0.6);
    // The engine answers `ERROR` for an id it has stopped, so these tests read that state as "no
    // longer playing".
    EXPECT_EQ(AudioEngine::getState(old), AudioState::ERROR);
    EXPECT_NE(sound->getBgmId(), old);
    EXPECT_EQ(AudioEngine::getState(sound->getBgmId()), AudioState::PLAYING);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(sound->getBgmId()), 0.8f);
    // One copy serves both searches: the record can be read only once, and the two iterators may
    // be compared only if they come from the same vector.
    const auto calls = GameHarness::calls();
    const auto stop = std::find(calls.begin(), calls.end(), "audio stop " + std::to_string(old));
    const auto play =
        std::find(calls.begin(), calls.end(), "audio play2d sounds/bgm/bgm_01.mp3 loop=1 volume=0.8");
    // Both must be found before the order is checked. A missing start would leave `play` at the
    // end of the list, and the comparison would then pass for any stop.
    ASSERT_NE(stop, calls.end());
    ASSERT_NE(play, calls.end());
    EXPECT_LT(stop, play);
}

TEST_F(SoundManagerTest, ChangeBgmToEmptyFadesOverHalfASecondWhateverTheDuration) {
    sound->changeBGM("home.mp3", 0.5f);
    const int id = sound->getBgmId();

    sound->changeBGM("", 5.0f);
    EXPECT_EQ(sound->getCurrentBgmName(), "");
    game.runSeconds(0.25);
    // After 0.25 of the fixed 0.5 seconds the level has gone from 1 to 0.5. Had the 5 seconds been
    // used, it would still be about 0.95.
    EXPECT_NEAR(AudioEngine::getVolume(id), 0.5f, 0.05f);
    game.runSeconds(0.3);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::ERROR);

    // The name was cleared, so the same track can be asked for again.
    GameHarness::calls();
    sound->changeBGM("home.mp3", 0.5f);
    EXPECT_EQ(callsWith("play2d sounds/bgm/home.mp3").size(), 1u);
    EXPECT_EQ(AudioEngine::getState(sound->getBgmId()), AudioState::PLAYING);
}

TEST_F(SoundManagerTest, StopBgmWithAFadeKeepsTheNameSoTheSameTrackIsNotRestarted) {
    sound->changeBGM("home.mp3", 0.5f);
    const int id = sound->getBgmId();
    // Unlike a change to the empty name, a stop leaves the current name in place, and the rest of
    // the test depends on that.
    sound->stopBGM(0.3f);
    game.runSeconds(0.4);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::ERROR);
    EXPECT_EQ(sound->getCurrentBgmName(), "home.mp3");
    GameHarness::calls();

    // The name is compared without regard to whether the track still plays, so this request is
    // ignored. To hear the same track again through `changeBGM`, the name has to be cleared first
    // with an empty change.
    sound->changeBGM("home.mp3", 0.5f);
    game.runSeconds(1);
    EXPECT_TRUE(callsWith("play2d").empty());
    EXPECT_EQ(AudioEngine::getState(sound->getBgmId()), AudioState::ERROR);
}

TEST_F(SoundManagerTest, StopBgmAtOnce) {
    sound->playBGM("home.mp3");
    sound->stopBGM();
    // No frame runs between the two calls and this check, so a stop without a duration takes
    // effect inside the call instead of through an action.
    EXPECT_EQ(AudioEngine::getState(sound->getBgmId()), AudioState::ERROR);
    EXPECT_EQ(sound->getCurrentBgmName(), "home.mp3");
}

TEST_F(SoundManagerTest, ASecondChangeDuringTheFadeStartsFromWhereTheFirstHasGot) {
    sound->changeBGM("home.mp3", 0.5f);
    const int old = sound->getBgmId();
    sound->changeBGM("bgm_01.mp3", 1.0f);
    game.runSeconds(0.5);
    // Measured, not assumed, so the later comparison uses the level the first fade really reached.
    const float halfway = AudioEngine::getVolume(old);
    EXPECT_NEAR(halfway, 0.5f, 0.03f);

    // The same name again during the fade: ignored.
    sound->changeBGM("bgm_01.mp3", 1.0f);
    // The manager runs its fades as actions on itself, so this count tells how many changes are
    // under way.
    EXPECT_EQ(sound->getNumberOfRunningActions(), 1);
    // Another name: a second fade alongside, from the level the first one has reached.
    sound->changeBGM("bgm_02.mp3", 1.0f);
    EXPECT_EQ(sound->getNumberOfRunningActions(), 2);
    // One frame is enough to tell the two cases apart: a second fade that started from the saved
    // volume of 1 would lift the level to nearly 1, well above `halfway`.
    game.runFrames(1);
    EXPECT_LT(AudioEngine::getVolume(old), halfway);
    GameHarness::calls();

    // The first change has about half a second left and the second a full one, so both have
    // finished by now.
    game.runSeconds(1.1);
    // Both sequences end by starting their track, so the later one wins the BGM id.
    const auto plays = callsWith("play2d");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_NE(plays[0].find("bgm_01.mp3"), std::string::npos);
    EXPECT_NE(plays[1].find("bgm_02.mp3"), std::string::npos);
    EXPECT_EQ(sound->getCurrentBgmName(), "bgm_02.mp3");
}

TEST_F(SoundManagerTest, WithSoundOffEverySoundStartsSilentAndStaysSoWhenTurnedOn) {
    setSoundFlag(false);
    sound->playBGM("home.mp3");
    const int se = sound->playSE("se1.mp3");
    const int voice = sound->playVoice("se2.mp3");
    const auto plays = callsWith("play2d");
    // All three starts still reach the engine. Sound being off makes them silent; it does not skip
    // them.
    ASSERT_EQ(plays.size(), 3u);
    for (const std::string& line : plays)
        EXPECT_NE(line.find("volume=0"), std::string::npos) << line;

    setSoundFlag(true);
    // The volume was settled when each sound started, so turning the flag on does not raise sounds
    // that are already running.
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(sound->getBgmId()), 0.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(se), 0.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(voice), 0.0f);
    // The next sound starts at the saved volume again.
    sound->playOpen();
    EXPECT_EQ(callsWith("play2d"),
              std::vector<std::string>{"audio play2d sounds/se/se1.mp3 loop=0 volume=1"});
}

TEST_F(SoundManagerTest, EffectsAndVoicesUseTheirOwnSavedVolumes) {
    auto* resources = ResoucesManager::getInstance();
    // The two values differ from each other and from the set-up's 1, so a mix-up between the
    // effect and voice settings would show in the recorded calls. Voices are loaded from the same
    // folder as effects.
    resources->setSeVolume(0.25f);
    resources->setVoiceVolume(0.5f);
    GameHarness::calls();
    sound->playSE("se3.mp3");
    sound->playVoice("se2.mp3");
    EXPECT_EQ(callsWith("play2d"),
              (std::vector<std::string>{"audio play2d sounds/se/se3.mp3 loop=0 volume=0.25",
                                        "audio play2d sounds/se/se2.mp3 loop=0 volume=0.5"}));
}

TEST_F(SoundManagerTest, FixedEffects) {
    sound->playOpen();
    sound->playHeart();
    sound->playItem();
    // Each of these methods takes no name and has its file built in; the list is in call order, so
    // two swapped files would fail here.
    EXPECT_EQ(callsWith("play2d"),
              (std::vector<std::string>{"audio play2d sounds/se/se1.mp3 loop=0 volume=1",
                                        "audio play2d sounds/se/se2.mp3 loop=0 volume=1",
                                        "audio play2d sounds/se/se3.mp3 loop=0 volume=1"}));
}

TEST_F(SoundManagerTest, FinishedEffectsAndVoicesLeaveTheirLists) {
    sound->playBGM("home.mp3");
    const int se = sound->playSE("se1.mp3");
    const int voice = sound->playVoice("se2.mp3");
    EXPECT_EQ(sound->getPlayingSeIds(), std::vector<int>{se});
    EXPECT_EQ(sound->getPlayingVoiceIds(), std::vector<int>{voice});

    // The BGM's end (it loops, so only ever reported by hand) never touches the lists.
    sound->finishCallBack(sound->getBgmId(), "sounds/bgm/home.mp3");
    EXPECT_EQ(sound->getPlayingSeIds().size(), 1u);
    EXPECT_EQ(sound->getPlayingVoiceIds().size(), 1u);

    game.runSeconds(10); // the demo effects are short
    EXPECT_TRUE(sound->getPlayingSeIds().empty());
    EXPECT_TRUE(sound->getPlayingVoiceIds().empty());
    // The looping track outlasts the same ten seconds that emptied both lists.
    EXPECT_EQ(AudioEngine::getState(sound->getBgmId()), AudioState::PLAYING);
}

TEST_F(SoundManagerTest, StoppedAndMissingSoundsAreNotKeptInTheLists) {
    const int se = sound->playSE("se1.mp3");
    const int voice = sound->playVoice("se1.mp3");
    // Both lists are checked right after the stops with no frame in between, so the stop itself
    // has to remove the id instead of leaving that to a later end of the sound.
    sound->stopSE(se);
    sound->stopVoice(voice);
    EXPECT_TRUE(sound->getPlayingSeIds().empty());
    EXPECT_TRUE(sound->getPlayingVoiceIds().empty());
    EXPECT_EQ(AudioEngine::getState(se), AudioState::ERROR);

    ht::LogCapture quiet;
    // A failed start returns the invalid id, which must stay out of the list: no sound stands
    // behind it whose end could take it out again.
    EXPECT_EQ(sound->playSE("no-such-effect.mp3"), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_TRUE(sound->getPlayingSeIds().empty());
}

TEST_F(SoundManagerTest, PerSoundVolumes) {
    const int se = sound->playSE("se1.mp3");
    const int voice = sound->playVoice("se1.mp3");
    // Both sounds play the same file, so different levels prove that the id, not the file, selects
    // what is changed.
    sound->setSeVolume(se, 0.3f);
    sound->setVoiceVolume(voice, 0.6f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(se), 0.3f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(voice), 0.6f);
}

TEST_F(SoundManagerTest, PauseAndResumeEverySound) {
    sound->playBGM("home.mp3");
    const int se = sound->playSE("se1.mp3");
    // Takes no id: the track and the effect have to pause together, and one resume has to bring
    // both back.
    sound->sndPause();
    EXPECT_EQ(AudioEngine::getState(sound->getBgmId()), AudioState::PAUSED);
    EXPECT_EQ(AudioEngine::getState(se), AudioState::PAUSED);
    sound->sndResume();
    EXPECT_EQ(AudioEngine::getState(sound->getBgmId()), AudioState::PLAYING);
    EXPECT_EQ(AudioEngine::getState(se), AudioState::PLAYING);
}

TEST_F(SoundManagerTest, EndSoundDropsEveryActionAndTheAudioEngine) {
    sound->playBGM("home.mp3");
    // The one-second fade is still waiting when `endSound` is called, which gives the manager an
    // action of its own to lose.
    sound->stopBGM(1.0f);
    auto* other = ht::Node::create();
    other->retain();
    // This action belongs to a node unrelated to sound. That it is gone afterwards shows that
    // `endSound` clears the shared action manager as a whole, so anything else still animating
    // stops too.
    other->getActionManager()->addAction(ht::DelayTime::create(5), other, false);

    sound->endSound();
    EXPECT_EQ(sound->getNumberOfRunningActions(), 0);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
    other->release();
}

// --- the sound actions ----------------------------------------------------------------------

TEST_F(SoundManagerTest, FadeBgmReverseAndCloneKeepDurationAndTarget) {
    auto* fade = FadeBGM::create(0.7f, 0.2f);
    ASSERT_NE(fade, nullptr);
    // A fade learns its starting level only when it runs, so its reverse has no earlier volume to
    // return to and keeps the same target, just as a clone does.
    for (FadeBGM* copy : {fade->reverse(), fade->clone()}) {
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, fade);
        EXPECT_FLOAT_EQ(copy->getDuration(), 0.7f);
        EXPECT_FLOAT_EQ(copy->getTargetVolume(), 0.2f);
    }
}

TEST_F(SoundManagerTest, InstantSoundActionsCopyWithTheirName) {
    auto* bgm = PlayBGM::create("home.mp3");
    auto* se = PlaySE::create("se1.mp3");
    auto* voice = PlayVoice::create("se2.mp3");
    EXPECT_EQ(bgm->clone()->getName(), "home.mp3");
    EXPECT_EQ(bgm->reverse()->getName(), "home.mp3");
    EXPECT_EQ(se->clone()->getName(), "se1.mp3");
    EXPECT_EQ(se->reverse()->getName(), "se1.mp3");
    EXPECT_EQ(voice->clone()->getName(), "se2.mp3");
    EXPECT_EQ(voice->reverse()->getName(), "se2.mp3");
    // This action carries no name to compare, so only the existence of the reverse and the
    // separateness of the clone are checked.
    auto* stop = StopBGM::create();
    EXPECT_NE(stop->reverse(), nullptr);
    EXPECT_NE(stop->clone(), stop);
}

TEST_F(SoundManagerTest, FadeBgmSamplesTheVolumeWhenItStartsAndEndsAtItsTarget) {
    sound->playBGM("home.mp3");
    const int id = sound->getBgmId();
    // Set apart from the saved volume of 1 on purpose: a fade to 1 that began at the saved volume
    // would never move, while one that samples the track passes 0.6 + 0.4 * 0.5 = 0.8 halfway.
    sound->setBgmVolume(0.6f);
    auto* node = ht::Node::create();
    // The node is in no scene, so this reference keeps it alive while frames run; the release at
    // the end balances it.
    node->retain();
    // The fade runs on an ordinary node yet changes the manager's current track, so the node only
    // supplies the timing.
    node->getActionManager()->addAction(FadeBGM::create(1.0f, 1.0f), node, false);
    game.runSeconds(0.5);
    EXPECT_NEAR(AudioEngine::getVolume(id), 0.8f, 0.02f);
    game.runSeconds(0.6);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 1.0f);

    // A fade of no length lands on its target in its first step.
    node->getActionManager()->addAction(FadeBGM::create(0, 0.1f), node, false);
    game.runFrames(1);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.1f);
    node->release();
}

TEST_F(SoundManagerTest, SoundActionsPlayAtTheirPlaceInASequence) {
    auto* node = ht::Node::create();
    node->retain();
    // On the sequence's clock the effect falls at 0.5 seconds, the voice and the track at 1.0 and
    // the stop at 1.5. The checks come at 0.4, 0.6, 1.1 and 1.6, a tenth of a second clear of each
    // step.
    node->getActionManager()->addAction(
        ht::Sequence::create(ht::DelayTime::create(0.5f), PlaySE::create("se1.mp3"),
                             ht::DelayTime::create(0.5f), PlayVoice::create("se2.mp3"),
                             PlayBGM::create("home.mp3"), ht::DelayTime::create(0.5f), StopBGM::create(),
                             nullptr),
        node, false);
    game.runSeconds(0.4);
    EXPECT_TRUE(callsWith("play2d").empty());
    game.runSeconds(0.2);
    EXPECT_EQ(callsWith("play2d"),
              std::vector<std::string>{"audio play2d sounds/se/se1.mp3 loop=0 volume=1"});
    game.runSeconds(0.5);
    // The voice and the track have no delay between them, so both start at the same point, in the
    // order they were listed.
    EXPECT_EQ(callsWith("play2d"),
              (std::vector<std::string>{"audio play2d sounds/se/se2.mp3 loop=0 volume=1",
                                        "audio play2d sounds/bgm/home.mp3 loop=1 volume=1"}));
    // The voice appears in the manager's own list, so the action starts it through the manager and
    // not directly on the engine.
    EXPECT_EQ(sound->getPlayingVoiceIds().size(), 1u);
    EXPECT_EQ(AudioEngine::getState(sound->getBgmId()), AudioState::PLAYING);
    game.runSeconds(0.5);
    EXPECT_EQ(AudioEngine::getState(sound->getBgmId()), AudioState::ERROR);
    node->release();
}

} // namespace
