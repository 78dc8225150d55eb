// SDL_mixer behind the AudioBackend interface.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"

namespace eng {
namespace {

// SDL_mixer's default of 8 channels runs out when a few explosions overlap.
constexpr int kChannels = 32;
constexpr int kChannelBits = 5;  // 2^5 = kChannels
static_assert((1 << kChannelBits) == kChannels);

class MixerAudioBackend : public AudioBackend {
public:
    MixerAudioBackend() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log("Audio: no sound system (%s); running silent", SDL_GetError());
            return;
        }
        subsystemStarted_ = true;
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            log("Audio: no sound device (%s); running silent", SDL_GetError());
            return;
        }
        Mix_Init(MIX_INIT_OGG);
        open_ = true;
        Mix_AllocateChannels(kChannels);
        Mix_Volume(-1, MIX_MAX_VOLUME);
    }

    ~MixerAudioBackend() override {
        if (open_) {
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
            if (music_) Mix_FreeMusic(music_);
            for (auto& [path, chunk] : chunks_)
                if (chunk) Mix_FreeChunk(chunk);
            for (auto& [key, p] : pitchedChunks_) Mix_FreeChunk(p.chunk);
            Mix_CloseAudio();
            Mix_Quit();
        }
        if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        if (!open_) return AudioEngine::kInvalidId;
        Mix_Chunk* chunk = loadChunk(path);
        if (!chunk) return AudioEngine::kInvalidId;
        chunk = pitched(path, chunk, pitch);
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0 || channel >= kChannels) channel = reuseOldestEffect(chunk, loop);
        if (channel < 0) {
            log("Audio: no free channel for %s", path.c_str());
            return AudioEngine::kInvalidId;
        }
        Slot& slot = slots_[channel];
        slot.generation = (slot.generation + 1) & 0x3ffffff;
        if (slot.generation == 0) slot.generation = 1;
        slot.paused = false;
        slot.loop = loop;
        slot.startedAt = ++plays_;
        slot.gain = gain;
        applyVolume(channel);
        // Pan: -1 left, 0 centre, +1 right, keeping the centre at full level.
        Uint8 left = Uint8(255 * std::min(1.0f, 1.0f - pan));
        Uint8 right = Uint8(255 * std::min(1.0f, 1.0f + pan));
        Mix_SetPanning(channel, left, right);
        return (slot.generation << kChannelBits) | channel;
    }

    void pauseEffect(int id) override {
        int channel = channelOf(id);
        if (channel < 0 || slots_[channel].paused) return;
        pauseChannel(channel);
    }

    void resumeEffect(int id) override {
        int channel = channelOf(id);
        if (channel < 0 || !slots_[channel].paused) return;
        slots_[channel].paused = false;
        Mix_Resume(channel);
    }

    void stopEffect(int id) override {
        int channel = channelOf(id);
        if (channel < 0) return;
        slots_[channel].paused = false;
        Mix_HaltChannel(channel);
    }

    void pauseAllEffects() override {
        if (!open_) return;
        for (int c = 0; c < kChannels; ++c)
            if (Mix_Playing(c) && !slots_[c].paused) pauseChannel(c);
    }

    void resumeAllEffects() override {
        if (!open_) return;
        for (int c = 0; c < kChannels; ++c)
            if (slots_[c].paused) {
                slots_[c].paused = false;
                Mix_Resume(c);
            }
    }

    void stopAllEffects() override {
        if (!open_) return;
        for (auto& s : slots_) s.paused = false;
        Mix_HaltChannel(-1);
    }

    void setEffectsVolume(float volume) override {
        effectsVolume_ = volume;
        if (!open_) return;
        for (int c = 0; c < kChannels; ++c) applyVolume(c);
    }

    void preloadEffect(const std::string& path) override {
        if (open_) loadChunk(path);
    }

    void playBackgroundMusic(const std::string& path, bool loop) override {
        if (!open_) return;
        std::string full = FileUtils::getInstance()->fullPathForFilename(path);
        if (full.empty()) {
            log("Audio: music %s not found", path.c_str());
            return;
        }
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        music_ = Mix_LoadMUS(full.c_str());
        musicPaused_ = false;
        if (!music_) {
            log("Audio: music %s cannot be decoded (%s)", full.c_str(), Mix_GetError());
            return;
        }
        Mix_VolumeMusic(int(std::lround(musicVolume_ * MIX_MAX_VOLUME)));
        if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) log("Audio: music %s cannot play (%s)", full.c_str(), Mix_GetError());
    }

    void pauseBackgroundMusic() override {
        if (!open_ || !Mix_PlayingMusic()) return;
        waitPastStartTick();
        Mix_PauseMusic();
        musicPaused_ = true;
    }

    void resumeBackgroundMusic() override {
        if (!open_ || !musicPaused_) return;
        Mix_ResumeMusic();
        musicPaused_ = false;
    }

    void stopBackgroundMusic() override {
        if (!open_) return;
        Mix_HaltMusic();
        musicPaused_ = false;
    }

    bool isBackgroundMusicPlaying() const override {
        return open_ && Mix_PlayingMusic() && !musicPaused_;
    }

    bool isEffectPlaying(int id) const override {
        int channel = channelOf(id);
        return channel >= 0 && !slots_[channel].paused;
    }

    bool isEffectPaused(int id) const override {
        int channel = channelOf(id);
        return channel >= 0 && slots_[channel].paused;
    }

    void setBackgroundMusicVolume(float volume) override {
        musicVolume_ = volume;
        if (open_) Mix_VolumeMusic(int(std::lround(volume * MIX_MAX_VOLUME)));
    }

private:
    struct Slot {
        int generation = 0;
        bool paused = false;
        bool loop = false;
        unsigned long long startedAt = 0;  // order of the plays, for picking the oldest
        float gain = 1;
    };

    // Every channel is busy. The mixer plays in real time while a headless run
    // may go faster, so one-shot sounds pile up; the newest one (a win jingle,
    // say) matters more than the oldest, which has mostly been heard. A looping
    // sound, such as the reel, is never cut. The caller bumps the channel's
    // generation, so the old sound's id then addresses nothing.
    int reuseOldestEffect(Mix_Chunk* chunk, bool loop) {
        int oldest = -1;
        for (int c = 0; c < kChannels; ++c) {
            if (slots_[c].loop) continue;
            if (oldest < 0 || slots_[c].startedAt < slots_[oldest].startedAt) oldest = c;
        }
        if (oldest < 0) return -1;
        Mix_HaltChannel(oldest);
        return Mix_PlayChannel(oldest, chunk, loop ? -1 : 0) == oldest ? oldest : -1;
    }

    // An id addresses its channel only while that channel still plays the
    // sound it was made for.
    int channelOf(int id) const {
        if (!open_ || id <= 0) return -1;
        int channel = id & (kChannels - 1);
        int generation = id >> kChannelBits;
        if (slots_[channel].generation != generation) return -1;
        if (!Mix_Playing(channel) && !slots_[channel].paused) return -1;
        return channel;
    }

    // SDL_mixer stores "paused since" as a tick count, so a pause in SDL's
    // first millisecond reads as not paused. We also keep our own flag.
    static void waitPastStartTick() {
        if (SDL_GetTicks() < 2) SDL_Delay(2);
    }

    void pauseChannel(int channel) {
        waitPastStartTick();
        Mix_Pause(channel);
        slots_[channel].paused = true;
    }

    void applyVolume(int channel) {
        Mix_Volume(channel, int(std::lround(slots_[channel].gain * effectsVolume_ * MIX_MAX_VOLUME)));
    }

    // SDL_mixer has no pitch control: a pitched sound is the chunk resampled
    // once per (sound, pitch in hundredths) and kept like the chunk itself.
    Mix_Chunk* pitched(const std::string& path, Mix_Chunk* chunk, float pitch) {
        int hundredths = int(std::lround(std::clamp(pitch, 0.25f, 4.0f) * 100));
        if (hundredths == 100) return chunk;
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        if (!Mix_QuerySpec(&frequency, &format, &channels) || format != AUDIO_S16SYS || channels <= 0) return chunk;
        std::string key = path + "@" + std::to_string(hundredths);
        auto it = pitchedChunks_.find(key);
        if (it != pitchedChunks_.end()) return it->second.chunk;
        const auto* in = reinterpret_cast<const Sint16*>(chunk->abuf);
        size_t frames = chunk->alen / (sizeof(Sint16) * size_t(channels));
        double step = hundredths / 100.0;
        size_t outFrames = size_t(double(frames) / step);
        Pitched p;
        p.samples.resize(outFrames * size_t(channels));
        for (size_t i = 0; i < outFrames; ++i) {
            double at = double(i) * step;
            size_t a = std::min(size_t(at), frames - 1), b = std::min(a + 1, frames - 1);
            double t = at - double(a);
            for (int c = 0; c < channels; ++c)
                p.samples[i * channels + c] =
                    Sint16(std::lround(in[a * channels + c] * (1 - t) + in[b * channels + c] * t));
        }
        p.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(p.samples.data()),
                                    Uint32(p.samples.size() * sizeof(Sint16)));
        if (!p.chunk) return chunk;
        Mix_Chunk* out = p.chunk;
        pitchedChunks_.emplace(key, std::move(p));
        return out;
    }

    Mix_Chunk* loadChunk(const std::string& path) {
        auto it = chunks_.find(path);
        if (it != chunks_.end()) return it->second;
        Mix_Chunk* chunk = nullptr;
        std::string full = FileUtils::getInstance()->fullPathForFilename(path);
        if (full.empty()) {
            log("Audio: sound %s not found", path.c_str());
        } else {
            chunk = Mix_LoadWAV(full.c_str());
            if (!chunk) log("Audio: sound %s cannot be decoded (%s)", full.c_str(), Mix_GetError());
        }
        // A failed load is remembered too, so a missing file logs once, not per play.
        chunks_[path] = chunk;
        return chunk;
    }

    bool subsystemStarted_ = false;
    bool open_ = false;
    std::array<Slot, kChannels> slots_{};
    unsigned long long plays_ = 0;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    struct Pitched {
        std::vector<Sint16> samples;  // owned here; the chunk only points at them
        Mix_Chunk* chunk = nullptr;
    };
    std::unordered_map<std::string, Pitched> pitchedChunks_;
    Mix_Music* music_ = nullptr;
    bool musicPaused_ = false;
    float effectsVolume_ = 1, musicVolume_ = 1;
};

// Every call is a no-op. Each effect still gets an id of its own, as it would
// on a device, so callers that keep an id (the reel loop) behave as they do
// with sound.
class SilentAudioBackend : public AudioBackend {
public:
    int playEffect(const std::string&, bool, float, float, float) override { return ++lastId_; }
    void pauseEffect(int) override {}
    void resumeEffect(int) override {}
    void stopEffect(int) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
    void setEffectsVolume(float) override {}
    void playBackgroundMusic(const std::string&, bool) override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    void stopBackgroundMusic() override {}
    bool isBackgroundMusicPlaying() const override { return false; }
    void setBackgroundMusicVolume(float) override {}

private:
    int lastId_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> createMixerAudioBackend() { return std::make_unique<MixerAudioBackend>(); }

std::unique_ptr<AudioBackend> createSilentAudioBackend() { return std::make_unique<SilentAudioBackend>(); }

}  // namespace eng
