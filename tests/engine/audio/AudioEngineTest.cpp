/*
 * Drives the sound engine frame by frame with a fixed time step, so a sound's length can be
 * checked as an exact count of updates. Most tests use the silent backend, which plays nothing but
 * times each sound from the length read out of its file; the last ones open SDL_mixer on SDL's
 * dummy driver. The fixture resets the engine and clears the call log around each test, which is
 * why literal ids and whole logs can be compared. End callbacks come out of update, so nothing
 * finishes between two updates on the silent backend.
 */
#include "engine/audio/AudioDuration.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/jni/CallLog.h"
#include "engine/resource/FileUtils.h"

#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using ht::AudioEngine;
using ht::AudioState;

namespace {
constexpr float kFrame = 1.0f / 60;

class AudioEngineTest : public ::testing::Test {
protected:
    // The asset root lets the tests name sounds by relative paths such as audio/tone.wav. The
    // reset makes the next id 1 again, which the recorded lines with a literal id depend on.
    void SetUp() override {
        ht::FileUtils::getInstance()->setAssetRoot(HONEYTALE_FIXTURES "/engine");
        AudioEngine::setBackendKind(AudioEngine::BackendKind::SILENT);
        AudioEngine::reset();
        ht::CallLog::clear();
    }
    void TearDown() override {
        AudioEngine::reset();
        ht::CallLog::clear();
    }
    // Returns the number of the update, counted from 1, in which the finish callback came, or -1
    // if it did not come within the limit. It replaces the sound's finish callback with its own.
    static int framesUntilFinished(int id, int limit) {
        bool finished = false;
        AudioEngine::setFinishCallback(id, [&](int, const std::string&) { finished = true; });
        for (int frame = 1; frame <= limit; ++frame) {
            AudioEngine::update(kFrame);
            if (finished) return frame;
        }
        return -1;
    }
    ht::LogCapture _log;
};
} // namespace

TEST(AudioDuration, ReadsMp3WavAndOggLengthsFromHeaders) {
    const std::string dir = HONEYTALE_FIXTURES "/engine/audio/";
    EXPECT_NEAR(ht::AudioDuration::ofFile(dir + "tone.wav"), 0.25, 0.001);
    // The tolerance is wider for MP3 than for the other formats: 0.03 s against 0.001 s.
    EXPECT_NEAR(ht::AudioDuration::ofFile(dir + "tone.mp3"), 1.07, 0.03);     // frames counted
    EXPECT_NEAR(ht::AudioDuration::ofFile(dir + "tone-vbr.mp3"), 1.07, 0.03); // Xing header
    EXPECT_NEAR(ht::AudioDuration::ofFile(dir + "tone.ogg"), 0.5, 0.001);     // last page granule
    // A negative length stands for "unknown", so it can't be confused with a sound of zero length.
    EXPECT_LT(ht::AudioDuration::ofFile(dir + "missing.mp3"), 0);
    EXPECT_LT(ht::AudioDuration::ofBytes("plain text, not a sound"), 0);
    EXPECT_LT(ht::AudioDuration::ofBytes(""), 0);
}

TEST_F(AudioEngineTest, SilentSoundPlaysForItsFilesLengthThenCallsBackOnce) {
    int id = AudioEngine::play2d("audio/tone.wav", false, 0.5f);
    ASSERT_GE(id, 1);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);
    // The numeric value matters as well as the name, because the state is also written out as a
    // number in the log.
    EXPECT_EQ(static_cast<int>(AudioEngine::getState(id)), 1);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.5f);
    std::vector<std::pair<int, std::string>> calls;
    AudioEngine::setFinishCallback(id, [&](int i, const std::string& path) { calls.emplace_back(i, path); });
    // The frame it starts in does not count; 0.25 s is 15 frames of 1/60 s after that.
    for (int frame = 0; frame < 15; ++frame) AudioEngine::update(kFrame);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);
    // This is the 16th update: one for the starting frame and 15 for the 0.25 s.
    AudioEngine::update(kFrame);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(id, std::string("audio/tone.wav")));
    // A finished sound's id is no longer known, and an unknown id reads as ERROR.
    EXPECT_EQ(AudioEngine::getState(id), AudioState::ERROR);
    for (int frame = 0; frame < 10; ++frame) AudioEngine::update(kFrame);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(AudioEngineTest, LoopingSoundNeverEndsAndStopDoesNotCallBack) {
    int id = AudioEngine::play2d("audio/tone.wav", true, 1.0f);
    // 600 frames are 10 s, forty times the length of the tone.
    EXPECT_EQ(framesUntilFinished(id, 600), -1);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);
    int se = AudioEngine::play2d("audio/tone.mp3");
    bool called = false;
    AudioEngine::setFinishCallback(se, [&](int, const std::string&) { called = true; });
    AudioEngine::stop(se);
    AudioEngine::stop(id);
    // The MP3 lasts about 1.07 s, some 64 frames, so 120 frames would have carried it past its
    // natural end if stop had not removed it.
    for (int frame = 0; frame < 120; ++frame) AudioEngine::update(kFrame);
    EXPECT_FALSE(called);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::ERROR);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
}

TEST_F(AudioEngineTest, SoundOfUnreadableLengthEndsAtTheNextFrame) {
    // sheet.png exists but is no sound: it "plays" and ends on the next frame.
    int id = AudioEngine::play2d("sheets/sheet.png");
    ASSERT_GE(id, 1);
    // The first update is the frame it starts in and does not count, so the end comes in the
    // second.
    EXPECT_EQ(framesUntilFinished(id, 10), 2);
}

TEST_F(AudioEngineTest, PausedSoundsKeepTheirPlaceUntilResumed) {
    int id = AudioEngine::play2d("audio/tone.wav");
    // This update uses up the starting frame, so the full 0.25 s, 15 frames, is still to play when
    // the pause begins.
    AudioEngine::update(kFrame);
    AudioEngine::pauseAll();
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PAUSED);
    for (int frame = 0; frame < 100; ++frame) AudioEngine::update(kFrame);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PAUSED);
    AudioEngine::resumeAll();
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);
    // Had the 100 paused frames counted, the sound would have ended at the first update here.
    EXPECT_EQ(framesUntilFinished(id, 100), 15);
}

TEST_F(AudioEngineTest, MissingFileGivesMinusOneAndOperationsOnItDoNothing) {
    int id = AudioEngine::play2d("sounds/se/none.mp3", false, 1.0f);
    // The failed id is passed on below as a caller that doesn't check it would do: the setters
    // ignore it and the queries answer ERROR and 0.
    EXPECT_EQ(id, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_TRUE(_log.contains("cannot play sounds/se/none.mp3: no such file"));
    AudioEngine::setVolume(id, 0.3f);
    AudioEngine::stop(id);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::ERROR);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.0f);
    EXPECT_FALSE(AudioEngine::preload("sounds/se/none.mp3"));
    EXPECT_TRUE(AudioEngine::preload("audio/tone.mp3"));
}

TEST_F(AudioEngineTest, CallsAreRecordedOneALine) {
    int bgm = AudioEngine::play2d("audio/tone.mp3", true, 1.0f);
    AudioEngine::setVolume(bgm, 0.25f);
    AudioEngine::getVolume(bgm); // queries are not recorded
    AudioEngine::getState(bgm);
    AudioEngine::play2d("audio/tone.wav", false, 2.0f); // clamped
    AudioEngine::pauseAll();
    AudioEngine::resumeAll();
    AudioEngine::stop(bgm);
    AudioEngine::stopAll();
    AudioEngine::end();
    // Draining returns the lines and empties the log, so the peek below finds nothing. The volume
    // of 2 was recorded as 1, after clamping.
    EXPECT_EQ(ht::CallLog::drain(),
              (std::vector<std::string>{"audio play2d audio/tone.mp3 loop=1 volume=1", "audio setVolume 1 0.25",
                                        "audio play2d audio/tone.wav loop=0 volume=1", "audio pauseAll",
                                        "audio resumeAll", "audio stop 1", "audio stopAll", "audio end"}));
    EXPECT_TRUE(ht::CallLog::peek().empty());
    EXPECT_TRUE(_log.contains("audio: getState 1 -> 1")) << "the silent backend logs queries too";
}

TEST_F(AudioEngineTest, CallbackMayStartTheNextSound) {
    int first = AudioEngine::play2d("audio/tone.wav");
    int second = -1;
    // The callback runs inside update and adds a sound while the engine is dealing with the one
    // that ended, so update has to cope with its set of sounds changing under it.
    AudioEngine::setFinishCallback(first, [&](int, const std::string&) { second = AudioEngine::play2d("audio/tone.wav"); });
    // The first sound ends at update 16, leaving the second at most four updates, far fewer than
    // the 15 frames it lasts.
    for (int frame = 0; frame < 20; ++frame) AudioEngine::update(kFrame);
    ASSERT_GT(second, first);
    EXPECT_EQ(AudioEngine::getState(second), AudioState::PLAYING);
}

TEST_F(AudioEngineTest, ResetStartsIdsAgainAndEndForgetsEverySound) {
    int a = AudioEngine::play2d("audio/tone.wav", true);
    AudioEngine::end();
    EXPECT_EQ(AudioEngine::getState(a), AudioState::ERROR);
    int b = AudioEngine::play2d("audio/tone.wav", true);
    EXPECT_GT(b, a) << "ids are not reused within a process";
    // Unlike end, which drops the sounds but keeps counting, reset also puts the id counter back
    // to its start.
    AudioEngine::reset();
    EXPECT_EQ(AudioEngine::play2d("audio/tone.wav", true), 1);
}

TEST_F(AudioEngineTest, MixerWithoutADeviceFallsBackToSilent) {
    // The "disk" driver needs a file; pointing SDL at a driver that does not exist fails to open.
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The driver variable has to be set before this call, since SDL reads it when the device is
    // opened.
    AudioEngine::setBackendKind(AudioEngine::BackendKind::SDL_MIXER);
    // The name tells which backend is really in use, not the kind that was asked for.
    EXPECT_STREQ(AudioEngine::getBackendName(), "silent");
    EXPECT_TRUE(_log.contains("audio: no sound device"));
    int id = AudioEngine::play2d("audio/tone.wav");
    EXPECT_GE(id, 1);
    AudioEngine::setBackendKind(AudioEngine::BackendKind::SILENT);
    ::unsetenv("SDL_AUDIODRIVER");
}

TEST_F(AudioEngineTest, MixerPlaysStopsAndReportsEndsOnTheDummyDevice) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The backend is opened here directly so that a failure can skip the test; choosing it by kind
    // would quietly fall back to the silent one.
    auto mixer = std::make_unique<ht::SdlMixerAudioBackend>();
    if (!mixer->open()) GTEST_SKIP() << "no dummy audio driver: " << mixer->lastError();
    AudioEngine::setBackend(std::move(mixer));
    EXPECT_STREQ(AudioEngine::getBackendName(), "sdl-mixer");
    int mp3 = AudioEngine::play2d("audio/tone.mp3", true, 0.5f);
    int wav = AudioEngine::play2d("audio/tone.wav", false, 1.0f);
    ASSERT_GE(mp3, 1);
    ASSERT_GE(wav, 1);
    // This backend has to decode the file, so it refuses the picture that the silent backend
    // accepts and ends on the next frame.
    EXPECT_EQ(AudioEngine::play2d("sheets/sheet.png"), AudioEngine::INVALID_AUDIO_ID) << "not a sound";
    AudioEngine::pauseAll();
    AudioEngine::update(kFrame);
    EXPECT_EQ(AudioEngine::getState(mp3), AudioState::PAUSED);
    AudioEngine::resumeAll();
    AudioEngine::stop(mp3);
    AudioEngine::stop(wav);
    AudioEngine::update(kFrame);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
    AudioEngine::end();
    ::unsetenv("SDL_AUDIODRIVER");
}

// Talks to the backend without the engine, and checks it against SDL_mixer's own counters: the
// Mix_*Music calls see the stream only, and Mix_Playing(-1) counts the channels only.
TEST(SdlMixerAudioBackend, StreamsOneLoopingSoundAndMixesTheRestAsChunks) {
    // The music (a looping sound) is streamed from its file rather than decoded whole; a second
    // loop while it plays, and every sound that does not loop, is a decoded chunk on a channel.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ht::SdlMixerAudioBackend mixer;
    if (!mixer.open()) GTEST_SKIP() << "no dummy audio driver: " << mixer.lastError();
    const std::string dir = HONEYTALE_FIXTURES "/engine/audio/";
    std::vector<int> finished;

    const int music = mixer.play(dir + "tone.mp3", true, 0.5f);
    ASSERT_GE(music, 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "the looping sound is streamed";
    // Passing -1 reads the volume without changing it.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    const int second = mixer.play(dir + "tone.ogg", true, 1.0f);
    const int effect = mixer.play(dir + "tone.wav", false, 1.0f);
    ASSERT_GE(second, 0);
    ASSERT_GE(effect, 0);
    EXPECT_NE(second, music);
    EXPECT_EQ(Mix_Playing(-1), 2) << "the second loop and the effect play on channels";

    mixer.setVolume(music, 0.25f);
    // A quarter of MIX_MAX_VOLUME, which is 128.
    EXPECT_EQ(Mix_VolumeMusic(-1), 32);
    mixer.pause(music);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    EXPECT_EQ(Mix_Paused(-1), 0) << "pausing the music pauses no channel";
    mixer.update(kFrame, finished);
    EXPECT_TRUE(finished.empty()) << "a paused loop has not ended";
    mixer.resume(music);
    EXPECT_EQ(Mix_PausedMusic(), 0);

    mixer.stop(music);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    // The effect does not loop and lasts only 0.25 s on the mixer's own clock, so it may be over
    // by now; the second loop is the one sure to be playing.
    EXPECT_EQ(Mix_Playing(-1) >= 1, true) << "stopping the music leaves the channels playing";
    mixer.update(kFrame, finished);
    // The list is searched for the music alone, because the short effect may rightly have been
    // reported as ended.
    EXPECT_TRUE(std::find(finished.begin(), finished.end(), music) == finished.end())
        << "a stopped sound is not reported as ended";
    // The stream is free again for the next piece of music.
    const int next = mixer.play(dir + "tone.mp3", true, 1.0f);
    ASSERT_GE(next, 0);
    EXPECT_NE(next, music);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    mixer.stop(second);
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "stopping a chunk leaves the music";

    EXPECT_EQ(mixer.play(HONEYTALE_FIXTURES "/engine/sheets/sheet.png", false, 1.0f), -1) << "not a sound";
    // The stream must be free before the next line, so that the looping picture is tried as
    // streamed music, where the one before was tried as a chunk.
    mixer.stop(next);
    EXPECT_EQ(mixer.play(HONEYTALE_FIXTURES "/engine/sheets/sheet.png", true, 1.0f), -1) << "not a sound";
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    mixer.shutdown();
    ::unsetenv("SDL_AUDIODRIVER");
}
