#pragma once
#include <memory>
#include <string>

namespace eng {

// Backend of the audio engine: SDL_mixer in the game, a recorder in tests.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Returns a fresh id (never reused while the old one can be addressed), or
    // AudioEngine::kInvalidId when the sound cannot be played.
    virtual int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void pauseEffect(int id) = 0;
    virtual void resumeEffect(int id) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual void preloadEffect(const std::string&) {}
    // Still sounding (or paused) and not stopped; false for unknown ids.
    virtual bool isEffectPlaying(int) const { return false; }
    virtual bool isEffectPaused(int) const { return false; }
};

// The game's one audio engine. Paths are resource names ("sound/click.wav").
// A missing or undecodable file is a log line and a harmless id. Without a
// sound device it runs silent.
class AudioEngine {
public:
    static constexpr int kInvalidId = -1;
    static AudioEngine* getInstance();
    static void destroyInstance();
    // Installs a backend (tests: a recorder); the engine owns it.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const { return backend_.get(); }

    int playEffect(const std::string& path, bool loop = false, float pitch = 1, float pan = 0,
                   float gain = 1);
    void pauseEffect(int id);
    void resumeEffect(int id);
    void stopEffect(int id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }
    void preloadEffect(const std::string& path);
    bool isEffectPlaying(int id) const { return backend_ && backend_->isEffectPlaying(id); }
    bool isEffectPaused(int id) const { return backend_ && backend_->isEffectPaused(id); }

    void playBackgroundMusic(const std::string& path, bool loop = true);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

private:
    AudioEngine();
    ~AudioEngine();
    AudioBackend& ensureBackend();
    std::unique_ptr<AudioBackend> backend_;
    float effectsVolume_ = 1, musicVolume_ = 1;
};

// SDL_mixer backend; falls back to silence (log line) when no device opens.
std::unique_ptr<AudioBackend> createMixerAudioBackend();
// Plays nothing, but hands out ids as a device would (benchmarks).
std::unique_ptr<AudioBackend> createSilentAudioBackend();

}  // namespace eng
