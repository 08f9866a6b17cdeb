#pragma once
// The one door to sound: the looping background music, one-shot effects and voices, every volume
// taken from the saved settings when a sound starts, BGM fades and switches, pause/resume of all.

#include "engine/scene/Node.h"

#include <string>
#include <vector>

/// A node only so that its BGM fades can run as actions on it; it is never added to a scene.
class SoundManager : public ht::Node {
  public:
    /// The singleton, created on the first call.
    static SoundManager* getInstance();

    /// Starts "sounds/bgm/"+name looping at the saved BGM volume and makes it the current BGM;
    /// an empty name does nothing. The BGM playing before is not stopped.
    void playBGM(std::string name);
    /// Stops the BGM at once; the current BGM name is kept.
    void stopBGM();
    /// Fades the BGM to silence over `duration` seconds, then stops it; the name is kept.
    void stopBGM(float duration);
    /// The scene-level switch: "" fades out over 0.5 s and clears the name; the current name does
    /// nothing; otherwise the playing track fades out over `duration` seconds before the new one
    /// starts, or the new one starts at once when nothing plays.
    void changeBGM(std::string name, float duration);
    /// Volume of the running BGM, 0.0 … 1.0 (not saved).
    void setBgmVolume(float volume);

    /// Starts "sounds/se/"+name once at the saved SE volume; returns its audio id.
    int playSE(std::string name);
    /// Stops one effect.
    void stopSE(int id);
    /// Volume of one effect, 0.0 … 1.0.
    void setSeVolume(int id, float volume);
    /// Starts "sounds/se/"+name once at the saved voice volume; returns its audio id.
    int playVoice(std::string name);
    /// Stops one voice.
    void stopVoice(int id);
    /// Volume of one voice, 0.0 … 1.0.
    void setVoiceVolume(int id, float volume);

    /// End of playback of an id (from the audio engine): forgets the effect or voice id.
    void finishCallBack(int id, std::string path);

    /// Pauses every sound (the app going to the background).
    void sndPause();
    /// Resumes every sound (the app coming back).
    void sndResume();

    /// The common button and pop-up sound, "se1.mp3".
    void playOpen();
    /// The heart button's sound, "se2.mp3".
    void playHeart();
    /// The item-collected sound, "se3.mp3".
    void playItem();

    /// Called once at start-up; nothing is preloaded.
    void preload();
    /// Drops every running action of every node and shuts the audio engine down.
    void endSound();
    /// Audio id of the BGM started last.
    int getBgmId();

    /// File name (under "sounds/bgm/") of the BGM last asked for; "" when cleared.
    const std::string& getCurrentBgmName() const { return _currentBgmName; }
    /// Effect ids started and not yet finished.
    const std::vector<int>& getPlayingSeIds() const { return _playingSeIds; }
    /// Voice ids started and not yet finished.
    const std::vector<int>& getPlayingVoiceIds() const { return _playingVoiceIds; }

  private:
    SoundManager() = default;
    /// Registers finishCallBack for an id.
    void watchFinish(int id);

    std::string _currentBgmName;
    int _bgmId = 0;
    std::vector<int> _playingSeIds;
    std::vector<int> _playingVoiceIds;
};
