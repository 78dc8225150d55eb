/*
 * Fronts a replaceable AudioBackend with argument clamping, remembered volumes and creation on
 * demand. Play, preload, music control and the all-effects calls go through ensureBackend and may
 * open the sound device. Calls for one effect id, volume setters and state queries leave an absent
 * backend absent. The volumes live here, so they can be set before a backend exists and carry over
 * when one is replaced.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>

namespace eng {

namespace {
AudioEngine* gInstance = nullptr;
float clampVolume(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

AudioEngine* AudioEngine::getInstance() {
    if (!gInstance) gInstance = new AudioEngine();
    return gInstance;
}

void AudioEngine::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

AudioEngine::AudioEngine() = default;

AudioEngine::~AudioEngine() {
    // Sounds are stopped while the backend is still whole; the unique_ptr destroys it afterwards.
    if (backend_) {
        backend_->stopAllEffects();
        backend_->stopBackgroundMusic();
    }
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (backend_) {
        backend_->stopAllEffects();
        backend_->stopBackgroundMusic();
    }
    backend_ = std::move(backend);
    if (backend_) {
        // A new backend knows nothing of earlier volume calls, so the stored values are handed
        // over at once. Installing null skips this, and the next call that needs a backend creates
        // the mixer.
        backend_->setEffectsVolume(effectsVolume_);
        backend_->setBackgroundMusicVolume(musicVolume_);
    }
}

// The device is opened on first use, so a test that installs a recorder first
// never touches the sound system.
AudioBackend& AudioEngine::ensureBackend() {
    // Goes through setBackend and not a plain assignment, so that the stored volumes reach the new
    // mixer.
    if (!backend_) setBackend(createMixerAudioBackend());
    return *backend_;
}

int AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    // The mixer backend derives its side levels from 1 - pan and 1 + pan, so the clamp keeps them
    // from going negative: a pan of 3 becomes 1, which is right only. Pitch is passed on as given.
    return ensureBackend().playEffect(path, loop, pitch, std::clamp(pan, -1.0f, 1.0f), clampVolume(gain));
}

void AudioEngine::pauseEffect(int id) {
    // Without a backend no effect can be playing, so there is nothing to address and no reason to
    // open the device.
    if (id == kInvalidId || !backend_) return;
    backend_->pauseEffect(id);
}

void AudioEngine::resumeEffect(int id) {
    if (id == kInvalidId || !backend_) return;
    backend_->resumeEffect(id);
}

void AudioEngine::stopEffect(int id) {
    if (id == kInvalidId || !backend_) return;
    backend_->stopEffect(id);
}

void AudioEngine::pauseAllEffects() {
    ensureBackend().pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    ensureBackend().resumeAllEffects();
}

void AudioEngine::stopAllEffects() {
    ensureBackend().stopAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
    // The clamped value is stored even when there is no backend yet, and getEffectsVolume returns
    // it: 1.5 reads back as 1.
    effectsVolume_ = clampVolume(volume);
    if (backend_) backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::preloadEffect(const std::string& path) {
    ensureBackend().preloadEffect(path);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    ensureBackend().playBackgroundMusic(path, loop);
}

void AudioEngine::pauseBackgroundMusic() {
    ensureBackend().pauseBackgroundMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    ensureBackend().resumeBackgroundMusic();
}

void AudioEngine::stopBackgroundMusic() {
    ensureBackend().stopBackgroundMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return backend_ && backend_->isBackgroundMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    if (backend_) backend_->setBackgroundMusicVolume(musicVolume_);
}

}  // namespace eng
