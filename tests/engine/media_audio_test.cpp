/*
 * Checks sound playback at two levels. The first group drives the AudioEngine singleton with a
 * recording backend in place of real output, so the calls that reach the backend can be read back
 * as events and volumes. The second group calls the mixer backend directly, playing small WAV
 * files that the fixture generates before creating the backend. It asks for SDL's dummy driver,
 * under which sounds still end in real time, so the tests of channel reuse, pitch and finished ids
 * depend on the lengths of those tones.
 */
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "tests/engine/media_support.h"

using eng::AudioEngine;
using eng::RecordingAudioBackend;

namespace {

class MediaAudio : public mediatest::ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        auto backend = std::make_unique<RecordingAudioBackend>();
        // The raw pointer is taken before the move, which empties the unique_ptr. The engine owns
        // the backend from then on, so this pointer is good only until the backend is replaced or
        // the engine destroyed.
        recorder_ = backend.get();
        audio()->setBackend(std::move(backend));
        // Drops whatever was recorded while the backend was installed, so a test's first call is
        // event 0.
        recorder_->clear();
    }
    void TearDown() override {
        // Destroys the singleton so that volumes and playing sounds do not carry over into the
        // next test.
        AudioEngine::destroyInstance();
        ScratchTest::TearDown();
    }
    static AudioEngine* audio() { return AudioEngine::getInstance(); }
    RecordingAudioBackend* recorder_ = nullptr;
};

TEST_F(MediaAudio, EffectIdsPauseResumeStop) {
    int rope = audio()->playEffect("sound/rope.wav");
    int reel = audio()->playEffect("sound/reel.wav", true);
    EXPECT_NE(rope, reel);
    EXPECT_NE(reel, AudioEngine::kInvalidId);
    audio()->pauseEffect(reel);
    EXPECT_TRUE(audio()->isEffectPaused(reel));
    EXPECT_TRUE(audio()->isEffectPlaying(rope));
    audio()->resumeEffect(reel);
    EXPECT_TRUE(audio()->isEffectPlaying(reel));
    audio()->stopEffect(reel);
    EXPECT_FALSE(audio()->isEffectPlaying(reel));
    audio()->pauseAllEffects();
    EXPECT_TRUE(audio()->isEffectPaused(rope));
    audio()->resumeAllEffects();
    audio()->stopAllEffects();
    EXPECT_FALSE(audio()->isEffectPlaying(rope));
    EXPECT_EQ(recorder_->playedEffects(), (std::vector<std::string>{"sound/rope.wav", "sound/reel.wav"}));
    ASSERT_GE(recorder_->events().size(), 2u);
    // Event 1 is the second playEffect() call, the one that asked for looping.
    EXPECT_TRUE(recorder_->events()[1].loop);
}

TEST_F(MediaAudio, InvalidIdsNeverReachTheBackend) {
    recorder_->clear();
    audio()->pauseEffect(AudioEngine::kInvalidId);
    audio()->resumeEffect(AudioEngine::kInvalidId);
    audio()->stopEffect(AudioEngine::kInvalidId);
    // The engine has to filter the invalid id itself; a backend should not even see the call.
    EXPECT_TRUE(recorder_->events().empty());
}

TEST_F(MediaAudio, VolumesAreSeparateAndClamped) {
    audio()->setEffectsVolume(0.25f);
    // Out-of-range volumes are brought to the nearest end: 2.0 becomes 1 and -1 becomes 0. The
    // effects volume must stay at 0.25 throughout.
    audio()->setBackgroundMusicVolume(2.0f);
    EXPECT_FLOAT_EQ(recorder_->effectsVolume(), 0.25f);
    EXPECT_FLOAT_EQ(recorder_->musicVolume(), 1.0f);
    audio()->setBackgroundMusicVolume(-1);
    EXPECT_FLOAT_EQ(audio()->getBackgroundMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), 0.25f);
    // A backend installed later gets the volumes already chosen.
    auto second = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* r2 = second.get();
    // Gives up the first backend, so recorder_ is not read after this point.
    audio()->setBackend(std::move(second));
    EXPECT_FLOAT_EQ(r2->effectsVolume(), 0.25f);
    EXPECT_FLOAT_EQ(r2->musicVolume(), 0.0f);
}

TEST_F(MediaAudio, BackgroundMusicState) {
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    audio()->playBackgroundMusic("sound/music.wav");
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    // Music loops although the call did not ask for it.
    EXPECT_TRUE(recorder_->events().back().loop);
    audio()->pauseBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    audio()->resumeBackgroundMusic();
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    audio()->stopBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    // Resuming after a stop must not start the track again, as only paused music can be resumed.
    audio()->resumeBackgroundMusic();  // nothing to resume
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
}

// A mono 16-bit WAV of a quiet tone.
std::string toneWav(double seconds) {
    const int rate = 22050;
    // The fraction of a sample is cut off; two seconds give 44100 samples.
    int samples = int(rate * seconds);
    std::string out;
    // WAV numbers are little-endian, so the lowest byte goes out first whatever the byte order of
    // the machine.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff)); };
    auto u16 = [&](uint16_t v) { out.push_back(char(v & 0xff)); out.push_back(char(v >> 8)); };
    out += "RIFF";
    // This size counts everything after the field itself: 36 more header bytes and two bytes per
    // sample, or 88236 for a two-second tone.
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    // The format block: 16 bytes long, plain PCM, one channel, the sample rate, bytes per second,
    // two bytes per sample frame and 16 bits per sample. Changing the channels or the sample width
    // means changing the derived values here and both size fields.
    u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    out += "data";
    u32(samples * 2);
    // The cast goes through int16_t first, so negative samples keep their two's complement bits. A
    // step of 0.05 radians per sample is a tone of about 175 Hz.
    for (int i = 0; i < samples; ++i) u16(uint16_t(int16_t(3000 * std::sin(i * 0.05))));
    return out;
}

class MediaMixer : public mediatest::ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        // Must be set before the backend is created, since that is when the choice of driver
        // matters. The last argument 0 keeps a driver already chosen in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        writeFile("sound/tone.wav", toneWav(2.0));
        writeFile("sound/short.wav", toneWav(0.05));
        // Begins like a WAV file but has no valid header, so the file is found and then fails to
        // load.
        writeFile("sound/broken.wav", "RIFF not really");
        backend_ = eng::createMixerAudioBackend();
    }
    void TearDown() override {
        // The backend goes before the base fixture is taken down, the reverse of the order in
        // SetUp().
        backend_.reset();
        ScratchTest::TearDown();
    }
    std::unique_ptr<eng::AudioBackend> backend_;
};

TEST_F(MediaMixer, PlaysPausesAndStopsThroughTheDummyDriver) {
    int id = backend_->playEffect("sound/tone.wav", true, 1, 0.5f, 0.8f);
    // On failure the last log line is printed, which may say why the sound did not start.
    ASSERT_NE(id, AudioEngine::kInvalidId) << (logLines().empty() ? "" : logLines().back());
    EXPECT_TRUE(backend_->isEffectPlaying(id));
    backend_->pauseEffect(id);
    EXPECT_TRUE(backend_->isEffectPaused(id));
    backend_->resumeEffect(id);
    EXPECT_TRUE(backend_->isEffectPlaying(id));
    backend_->setEffectsVolume(0.5f);
    backend_->stopEffect(id);
    EXPECT_FALSE(backend_->isEffectPlaying(id));

    // The channel is reused, but the old id must not reach the new sound.
    int next = backend_->playEffect("sound/tone.wav", false, 1, 0, 1);
    ASSERT_NE(next, AudioEngine::kInvalidId);
    EXPECT_NE(next, id);
    // Stopping with the old id must do nothing. If ids were bare channel numbers, this would
    // silence the new sound.
    backend_->stopEffect(id);
    EXPECT_TRUE(backend_->isEffectPlaying(next));
    backend_->pauseAllEffects();
    EXPECT_TRUE(backend_->isEffectPaused(next));
    backend_->resumeAllEffects();
    EXPECT_TRUE(backend_->isEffectPlaying(next));
    backend_->stopAllEffects();
    EXPECT_FALSE(backend_->isEffectPlaying(next));
}

TEST_F(MediaMixer, ThirtyTwoChannelsAtOnce) {
    std::vector<int> ids;
    for (int i = 0; i < 32; ++i) ids.push_back(backend_->playEffect("sound/tone.wav", true, 1, 0, 1));
    for (int id : ids) EXPECT_NE(id, AudioEngine::kInvalidId);
    // std::unique only finds equal neighbours, so the ids are sorted first. It returns the end
    // exactly when there were no duplicates.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    backend_->stopAllEffects();
}

// The dummy driver plays in real time, so a fast run fills every channel with
// one-shot sounds that are still sounding.
TEST_F(MediaMixer, WhenEveryChannelIsBusyTheOldestOneShotMakesWay) {
    clearLog();
    // The oldest sound of all, but a looping one, so it must survive when a channel is needed.
    const int reel = backend_->playEffect("sound/tone.wav", true, 1, 0, 1);
    std::vector<int> shots;
    // Together with the loop these 31 sounds occupy all 32 channels. Each lasts two seconds, so
    // none should end before the checks below.
    for (int i = 0; i < 31; ++i) shots.push_back(backend_->playEffect("sound/tone.wav", false, 1, 0, 1));
    for (int id : shots) ASSERT_NE(id, AudioEngine::kInvalidId);

    const int jingle = backend_->playEffect("sound/tone.wav", false, 1, 0, 1);
    ASSERT_NE(jingle, AudioEngine::kInvalidId);
    EXPECT_TRUE(backend_->isEffectPlaying(jingle));
    EXPECT_TRUE(backend_->isEffectPlaying(reel));
    // The first one-shot is the oldest that may be cut, and the loop below verifies that it is the
    // only one lost.
    EXPECT_FALSE(backend_->isEffectPlaying(shots[0]));
    for (size_t i = 1; i < shots.size(); ++i) EXPECT_TRUE(backend_->isEffectPlaying(shots[i])) << i;
    // The cut sound's id no longer reaches its old channel.
    backend_->stopEffect(shots[0]);
    backend_->pauseEffect(shots[0]);
    EXPECT_TRUE(backend_->isEffectPlaying(jingle));
    EXPECT_FALSE(backend_->isEffectPaused(jingle));

    // A looping sound may take a one-shot's channel too; the next in age goes.
    const int loop = backend_->playEffect("sound/tone.wav", true, 1, 0, 1);
    ASSERT_NE(loop, AudioEngine::kInvalidId);
    EXPECT_FALSE(backend_->isEffectPlaying(shots[1]));
    EXPECT_TRUE(backend_->isEffectPlaying(shots[2]));
    EXPECT_TRUE(backend_->isEffectPlaying(reel));
    // Taking over a channel counts as success, so the message for a full mixer must not appear.
    EXPECT_EQ(logCount("no free channel"), 0);
    backend_->stopAllEffects();
}

TEST_F(MediaMixer, LoopingSoundsAreNeverCut) {
    std::vector<int> loops;
    for (int i = 0; i < 32; ++i) loops.push_back(backend_->playEffect("sound/tone.wav", true, 1, 0, 1));
    clearLog();
    // With 32 loops there is nothing that may be cut. The new sound is refused with the invalid id
    // and a single log line, and all the loops keep playing.
    EXPECT_EQ(backend_->playEffect("sound/short.wav", false, 1, 0, 1), AudioEngine::kInvalidId);
    EXPECT_EQ(logCount("no free channel for sound/short.wav"), 1);
    for (int id : loops) EXPECT_TRUE(backend_->isEffectPlaying(id));
    backend_->stopAllEffects();
}

TEST_F(MediaMixer, MissingAndBrokenSoundsAreHarmless) {
    clearLog();
    int missing = backend_->playEffect("sound/none.wav", false, 1, 0, 1);
    int broken = backend_->playEffect("sound/broken.wav", false, 1, 0, 1);
    EXPECT_EQ(missing, AudioEngine::kInvalidId);
    EXPECT_EQ(broken, AudioEngine::kInvalidId);
    EXPECT_EQ(logCount("sound/none.wav"), 1);
    EXPECT_EQ(logCount("broken.wav"), 1);
    backend_->playEffect("sound/none.wav", false, 1, 0, 1);
    EXPECT_EQ(logCount("sound/none.wav"), 1);  // logged once, not per play
    backend_->pauseEffect(missing);
    // An id that was never handed out must be ignored just like the invalid one.
    backend_->stopEffect(12345);
    backend_->playBackgroundMusic("sound/none.wav", true);
    // Music that cannot be loaded must not leave the backend believing that it plays.
    EXPECT_FALSE(backend_->isBackgroundMusicPlaying());
}

TEST_F(MediaMixer, MusicPauseIsTrackedByUs) {
    backend_->playBackgroundMusic("sound/tone.wav", true);
    EXPECT_TRUE(backend_->isBackgroundMusicPlaying());
    backend_->pauseBackgroundMusic();
    // Paused music counts as not playing, and the same query must turn true again after a resume.
    EXPECT_FALSE(backend_->isBackgroundMusicPlaying());
    backend_->resumeBackgroundMusic();
    EXPECT_TRUE(backend_->isBackgroundMusicPlaying());
    backend_->stopBackgroundMusic();
    EXPECT_FALSE(backend_->isBackgroundMusicPlaying());
}

TEST_F(MediaMixer, PitchChangesHowLongASoundLasts) {
    // Long enough that the normal copy is still sounding when the fast one ends.
    writeFile("sound/half.wav", toneWav(0.4));
    int normal = backend_->playEffect("sound/half.wav", false, 1, 0, 1);
    int fast = backend_->playEffect("sound/half.wav", false, 4, 0, 1);
    ASSERT_NE(normal, AudioEngine::kInvalidId);
    ASSERT_NE(fast, AudioEngine::kInvalidId);
    // Both play through the same mixer, so they keep pace even on a slow machine.
    for (int i = 0; i < 200 && backend_->isEffectPlaying(fast); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait above ends within about 10 ms of the fast sound finishing, when the normal one
    // should have some 0.3 s left. It gives up after 200 polls, roughly 2 s, so a sound that never
    // ends fails here instead of hanging the test.
    EXPECT_FALSE(backend_->isEffectPlaying(fast));   // 0.1 s at four times the speed
    EXPECT_TRUE(backend_->isEffectPlaying(normal));  // 0.4 s
    backend_->stopAllEffects();
}

TEST_F(MediaMixer, AnEffectThatEndsFreesItsId) {
    int id = backend_->playEffect("sound/short.wav", false, 1, 0, 1);
    ASSERT_NE(id, AudioEngine::kInvalidId);
    // The sound lasts 0.05 s, while the polling allows about 2 s before the check fails.
    for (int i = 0; i < 100 && backend_->isEffectPlaying(id); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(backend_->isEffectPlaying(id));
    backend_->pauseEffect(id);  // a finished id is ignored
    EXPECT_FALSE(backend_->isEffectPaused(id));
}

}  // namespace
