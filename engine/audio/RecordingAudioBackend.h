#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace eng {

// Remembers every call in order; ids count up from 1. For tests.
class RecordingAudioBackend : public AudioBackend {
public:
    struct Event {
        std::string op;    // "playEffect", "pauseEffect", ..., "playBackgroundMusic", ...
        int id = 0;        // effect id where one applies
        std::string path;  // sound file where one applies
        bool loop = false;
        float value = 0;   // volume for the volume calls, gain for playEffect
    };
    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void pauseEffect(int id) override;
    void resumeEffect(int id) override;
    void stopEffect(int id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicPlaying_ && !musicPaused_; }
    void setBackgroundMusicVolume(float volume) override;

    const std::vector<Event>& events() const { return events_; }
    // Paths of every effect played, in order.
    std::vector<std::string> playedEffects() const;
    int countOf(const std::string& op) const;
    void clear() { events_.clear(); }
    bool isEffectPaused(int id) const override;
    // Not stopped and not paused.
    bool isEffectPlaying(int id) const override;
    float effectsVolume() const { return effectsVolume_; }
    float musicVolume() const { return musicVolume_; }

private:
    struct Channel { int id; bool paused; bool stopped; };
    std::vector<Event> events_;
    std::vector<Channel> channels_;
    int nextId_ = 1;
    bool musicPlaying_ = false, musicPaused_ = false;
    float effectsVolume_ = 1, musicVolume_ = 1;
};

}  // namespace eng
