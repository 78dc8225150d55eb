// Every sound and font the game names is in the resource tree and loads: the
// sounds through the audio engine (SDL_mixer on the dummy driver), the fonts
// through a label. The sounds are also checked as files: 16-bit PCM at 44100 Hz,
// peaks near -3 dBFS without clipping, and the loops join without a jump.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Label.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;

// The sounds every screen relies on, whether or not its code is written yet.
const std::set<std::string> kKnownSounds = {
    "sound/click.wav",      "sound/rope.wav",      "sound/pull.wav",         "sound/small_gold.wav",
    "sound/large_gold.wav", "sound/get_score.wav", "sound/bomb_explode.wav", "sound/use_item.wav",
    "sound/get_item.wav",   "sound/win.wav",       "sound/lose.wav",         "sound/start_game.wav",
    "sound/shop_buy_item.wav", "sound/game_music3.wav"};
// The seam check looks a name up here while it goes through the sounds, so a loop listed here is
// checked only if kKnownSounds or a source literal names it too.
const std::set<std::string> kLoops = {"sound/pull.wav", "sound/game_music3.wav"};

// Every "sound/..." and "fonts/..." literal in the game's sources.
std::set<std::string> namedInCode(const std::string& prefix) {
    // A set, so a path used in several files is checked once.
    std::set<std::string> names;
    // Group 1 is the path without its quotes: the source text "sound/rope.wav" in quotes gives
    // sound/rope.wav. The extension must stand right before the closing quote, so a path joined
    // together at run time from pieces is not found; such a sound has to be listed in
    // kKnownSounds.
    const std::regex literal("\"(" + prefix + "/[^\"]+\\.(wav|mp3|ogg|ttf))\"");
    for (const char* dir : {"app", "game", "level", "menus", "widgets", "platform", "promo", "desktop"}) {
        const fs::path root = fs::path(CQ_SOURCE_DIR) / dir;
        // The iterator throws on a directory that does not exist, so an absent one is passed over
        // first.
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The iterator keeps positions inside text, which therefore has to be a named string
            // that outlives the loop.
            for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
                names.insert((*it)[1]);
        }
    }
    return names;
}

// The number fields stay 0 until a format chunk is read, and readWav relies on that to tell
// whether sample data can be decoded yet.
struct Wav {
    bool ok = false;
    std::string problem;
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;  // first channel
};

// Reads the whole file and walks its RIFF chunks. A file that cannot be opened gives no bytes and
// fails the header test, so the caller sees a problem text and no exception.
Wav readWav(const fs::path& path) {
    Wav wav;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Little-endian, with no bounds check: callers make sure the bytes exist. Each char goes
    // through uint8_t first, or a signed char of 0x80 and up would smear its sign over the higher
    // bytes. Bytes 44 AC 00 00 give 68 + 172 * 256 = 44100.
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(data[at])) | uint32_t(uint8_t(data[at + 1])) << 8 |
               uint32_t(uint8_t(data[at + 2])) << 16 | uint32_t(uint8_t(data[at + 3])) << 24;
    };
    auto u16 = [&](size_t at) { return uint16_t(uint8_t(data[at]) | uint8_t(data[at + 1]) << 8); };
    if (data.size() < 12 || std::string(data.data(), 4) != "RIFF" || std::string(data.data() + 8, 4) != "WAVE") {
        wav.problem = "not a RIFF/WAVE file";
        return wav;
    }
    // Chunks start after the 12-byte RIFF header; the condition guarantees the 8 bytes of id and
    // size read below.
    for (size_t at = 12; at + 8 <= data.size();) {
        const std::string id(data.data() + at, 4);
        const size_t size = u32(at + 4), body = at + 8;
        // A chunk that claims more bytes than the file has ends the walk; samples from earlier
        // chunks are kept.
        if (body + size > data.size()) break;
        if (id == "fmt " && size >= 16) {
            wav.format = u16(body);
            wav.channels = u16(body + 2);
            wav.rate = static_cast<int>(u32(body + 4));
            wav.bits = u16(body + 14);
        } else if (id == "data" && wav.bits == 16 && wav.channels > 0) {
            // Steps over one whole frame at a time to stay on the first channel: 2 bytes for mono,
            // 4 for stereo. Data that comes before the format chunk is not decoded, as bits is
            // still 0 then.
            for (size_t i = body; i + 2 <= body + size; i += 2 * wav.channels)
                wav.samples.push_back(static_cast<int16_t>(u16(i)));
        }
        // RIFF pads odd chunks to an even length: a size of 5 moves on by 6.
        at = body + size + (size & 1);
    }
    wav.ok = !wav.samples.empty();
    if (!wav.ok) wav.problem = "no 16-bit sample data";
    return wav;
}

// Relative to a full scale of 32768: 16384 gives about -6.02. Silence gives minus infinity, which
// fails the lower bound in the test below.
double dbfs(int sample) { return 20 * std::log10(std::abs(sample) / 32768.0); }

// The harness is built before each test and destroyed after it, and it puts the resource tree on
// the search path that the lookups use.
class GameAssets : public ::testing::Test {
protected:
    test::Harness harness_;
};

TEST_F(GameAssets, EverySoundIsPcmAtTheGamesRateWithHeadroomAndNoClipping) {
    std::set<std::string> sounds = kKnownSounds;
    for (const std::string& s : namedInCode("sound")) sounds.insert(s);
    for (const std::string& name : sounds) {
        SCOPED_TRACE(name);
        const std::string path = eng::FileUtils::getInstance()->fullPathForFilename(name);
        // ASSERT leaves the whole test, so sounds after a missing or unreadable one go unchecked
        // in that run; the EXPECT lines let the loop go on.
        ASSERT_FALSE(path.empty()) << "missing from the resource tree";
        const Wav wav = readWav(path);
        ASSERT_TRUE(wav.ok) << wav.problem;
        EXPECT_EQ(wav.format, 1) << "not PCM";
        EXPECT_EQ(wav.bits, 16);
        EXPECT_EQ(wav.rate, 44100);
        int peak = 0, clipped = 0;
        for (int16_t s : wav.samples) {
            peak = std::max(peak, std::abs(int(s)));
            // Both -32768 and -32767 count as the negative limit.
            clipped += s >= 32767 || s <= -32767;
        }
        EXPECT_EQ(clipped, 0);
        // With the bound below, this admits peaks from about 16423 to 29204.
        EXPECT_GE(dbfs(peak), -6.0) << "too quiet";
        EXPECT_LE(dbfs(peak), -1.0) << "too hot";
        if (kLoops.count(name)) {
            // The jump from the last sample back to the first must be no bigger
            // than an ordinary step inside the sound, or the loop clicks.
            int largestStep = 0;
            for (size_t i = 1; i < wav.samples.size(); ++i)
                largestStep = std::max(largestStep, std::abs(wav.samples[i] - wav.samples[i - 1]));
            // Integer division: a largest step of 4000 allows a seam of 1000, and one under 4
            // allows none.
            EXPECT_LE(std::abs(wav.samples.back() - wav.samples.front()), largestStep / 4) << "loop seam";
        }
    }
}

TEST_F(GameAssets, EverySoundLoadsThroughTheAudioEngine) {
    // Must come before the backend is created. The 0 keeps a driver already set in the
    // environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    // Replaces the recording backend the harness installed, so harness_.audio() must not be used
    // in this test from here on.
    audio->setBackend(eng::createMixerAudioBackend());
    // The harness's log capture is how the test learns that no device opened, so the wording here
    // has to match the logged line.
    if (harness_.logContains("running silent")) GTEST_SKIP() << "no audio device, not even the dummy one";
    std::set<std::string> sounds = kKnownSounds;
    for (const std::string& s : namedInCode("sound")) sounds.insert(s);
    for (const std::string& name : sounds) {
        if (name == "sound/game_music3.wav") continue;  // music, below
        EXPECT_NE(audio->playEffect(name), eng::AudioEngine::kInvalidId) << name;
    }
    audio->stopAllEffects();
    EXPECT_EQ(audio->playEffect("sound/no_such_sound.wav"), eng::AudioEngine::kInvalidId)
        << "the check above proves nothing if a missing sound also plays";
    audio->playBackgroundMusic("sound/game_music3.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
}

TEST_F(GameAssets, EveryFontLoadsThroughALabel) {
    // These two are checked even when no source literal names them.
    std::set<std::string> fonts = {"fonts/UTM Colossalis.ttf", "fonts/arial.ttf"};
    for (const std::string& f : namedInCode("fonts")) fonts.insert(f);
    for (const std::string& font : fonts) {
        SCOPED_TRACE(font);
        EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(font));
        eng::Label* label = eng::Label::createWithTTF("Claw Quarry 1234", font, 30);
        ASSERT_NE(label, nullptr);
        // The text has 16 characters at size 30, so a width of 100 is a low bar that an empty
        // measurement still fails.
        EXPECT_GT(label->getContentSize().width, 100) << "the text was not measured with the font";
        EXPECT_GT(label->getContentSize().height, 20);
    }
    // The system name the dialogs use resolves to the bundled sans.
    eng::Label* arial = eng::Label::createWithSystemFont("Claw Quarry 1234", "Arial", 30);
    ASSERT_NE(arial, nullptr);
    EXPECT_GT(arial->getContentSize().width, 100);
    for (const char* licence : {"fonts/LICENSE-Comfortaa.txt", "fonts/LICENSE-Liberation.txt"})
        EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(licence)) << licence;
}

}  // namespace
