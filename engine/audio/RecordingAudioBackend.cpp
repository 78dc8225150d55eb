/*
 * Stands in for a sound device by writing down what it is asked to do: each play, pause, resume,
 * stop or volume call appends one event to a shared log, and no sound is made. Beside the log it
 * keeps flags for every effect and for the music. The isEffect queries answer from those flags,
 * while playedEffects and countOf scan the log. An effect's flags are created by playEffect and
 * stay in the list after a stop, so a stopped id is still found.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include <algorithm>

namespace eng {

// Pitch and pan are accepted but not recorded; gain goes into the event's value.
int RecordingAudioBackend::playEffect(const std::string& path, bool loop, float, float, float gain) {
    int id = nextId_++;
    channels_.push_back({id, false, false});
    events_.push_back({"playEffect", id, path, loop, gain});
    return id;
}

void RecordingAudioBackend::pauseEffect(int id) {
    for (auto& c : channels_)
        if (c.id == id && !c.stopped) c.paused = true;
    events_.push_back({"pauseEffect", id, "", false, 0});
}

// A stopped effect keeps its flags, so a resume cannot bring it back. The event is logged even for
// a stopped or unknown id.
void RecordingAudioBackend::resumeEffect(int id) {
    for (auto& c : channels_)
        if (c.id == id && !c.stopped) c.paused = false;
    events_.push_back({"resumeEffect", id, "", false, 0});
}

void RecordingAudioBackend::stopEffect(int id) {
    for (auto& c : channels_)
        if (c.id == id) c.stopped = true;
    events_.push_back({"stopEffect", id, "", false, 0});
}

void RecordingAudioBackend::pauseAllEffects() {
    for (auto& c : channels_)
        if (!c.stopped) c.paused = true;
    events_.push_back({"pauseAllEffects", 0, "", false, 0});
}

void RecordingAudioBackend::resumeAllEffects() {
    for (auto& c : channels_)
        if (!c.stopped) c.paused = false;
    events_.push_back({"resumeAllEffects", 0, "", false, 0});
}

void RecordingAudioBackend::stopAllEffects() {
    for (auto& c : channels_) c.stopped = true;
    events_.push_back({"stopAllEffects", 0, "", false, 0});
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    events_.push_back({"setEffectsVolume", 0, "", false, volume});
}

void RecordingAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    musicPlaying_ = true;
    musicPaused_ = false;
    events_.push_back({"playBackgroundMusic", 0, path, loop, 0});
}

// With no music playing the flag stays unset, though the call is still logged.
void RecordingAudioBackend::pauseBackgroundMusic() {
    if (musicPlaying_) musicPaused_ = true;
    events_.push_back({"pauseBackgroundMusic", 0, "", false, 0});
}

void RecordingAudioBackend::resumeBackgroundMusic() {
    musicPaused_ = false;
    events_.push_back({"resumeBackgroundMusic", 0, "", false, 0});
}

void RecordingAudioBackend::stopBackgroundMusic() {
    musicPlaying_ = false;
    musicPaused_ = false;
    events_.push_back({"stopBackgroundMusic", 0, "", false, 0});
}

void RecordingAudioBackend::setBackgroundMusicVolume(float volume) {
    musicVolume_ = volume;
    events_.push_back({"setBackgroundMusicVolume", 0, "", false, volume});
}

std::vector<std::string> RecordingAudioBackend::playedEffects() const {
    std::vector<std::string> out;
    for (const auto& e : events_)
        if (e.op == "playEffect") out.push_back(e.path);
    return out;
}

int RecordingAudioBackend::countOf(const std::string& op) const {
    return int(std::count_if(events_.begin(), events_.end(), [&](const Event& e) { return e.op == op; }));
}

bool RecordingAudioBackend::isEffectPaused(int id) const {
    for (const auto& c : channels_)
        if (c.id == id) return c.paused && !c.stopped;
    return false;
}

// An unknown id gives false here and in isEffectPaused, just as a stopped effect does.
bool RecordingAudioBackend::isEffectPlaying(int id) const {
    for (const auto& c : channels_)
        if (c.id == id) return !c.paused && !c.stopped;
    return false;
}

}  // namespace eng
