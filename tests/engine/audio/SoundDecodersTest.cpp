// The SDL_mixer the engine is linked with decodes every kind of sound file a pack may hold (the
// native build's is built with only these codecs), both ways the backend reads them.
#include "engine/audio/SdlMixerAudioBackend.h"

#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class SoundDecodersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!_mixer.open()) GTEST_SKIP() << "no dummy audio driver: " << _mixer.lastError();
    }
    void TearDown() override {
        _mixer.shutdown();
        ::unsetenv("SDL_AUDIODRIVER");
    }
    ht::SdlMixerAudioBackend _mixer;
};

// A sound decoded whole (Mix_LoadWAV, every sound that does not loop) and streamed (Mix_LoadMUS,
// the music): both must read it, and the decoded one must hold samples.
void expectDecodes(const std::string& path) {
    SCOPED_TRACE(path);
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    EXPECT_GT(chunk->alen, 1000u) << "decoded to samples";
    Mix_FreeChunk(chunk);
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    Mix_FreeMusic(music);
}

TEST_F(SoundDecodersTest, Mp3OggAndWavDecodeWholeAndStreamed) {
    for (const char* name : {"tone.mp3", "tone-vbr.mp3", "tone.ogg", "tone.wav"})
        expectDecodes(std::string(HONEYTALE_FIXTURES "/engine/audio/") + name);
}

TEST_F(SoundDecodersTest, TheDemoPacksSoundsDecode) {
    // One music and one effect of the pack the build made (its sounds are all MP3).
    const std::filesystem::path sounds = HONEYTALE_BINARY_DIR "/content/demo/sounds";
    std::vector<std::string> picked;
    for (const char* folder : {"bgm", "se"}) {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(sounds / folder))
            files.push_back(entry.path().string());
        ASSERT_FALSE(files.empty()) << "no sounds in " << (sounds / folder);
        std::sort(files.begin(), files.end());
        picked.push_back(files.front());
    }
    for (const std::string& path : picked)
        expectDecodes(path);
}

TEST_F(SoundDecodersTest, AFileThatIsNoSoundIsRefusedBothWays) {
    // Decoded whole (preload, a sound that does not loop) and streamed (a loop): no sound either
    // way, and nothing left open (the sanitizer build's leak check).
    const std::string path = HONEYTALE_FIXTURES "/engine/sheets/sheet.png";
    EXPECT_FALSE(_mixer.preload(path));
    EXPECT_EQ(_mixer.play(path, false, 1.0f), -1);
    EXPECT_EQ(_mixer.play(path, true, 1.0f), -1);
}

} // namespace
