// The soak: random taps, drags, holds and back presses, weighted towards the
// buttons on the screen, from the loading screen through every screen and
// level, for N frames in this one process. Reports the frames, the screens
// visited, the levels started and finished, and the resident memory at the
// start, after the first 100,000 frames and at the end (the last two on the
// title screen, reached with the back key).
//
//   cq-soak [--frames N] [--seed S] [--data-dir DIR] [--max-growth-mb M]
//
// Every level is unlocked first, so the map offers all 48. Exit 0 when the
// run ends cleanly (and, for runs past 200,000 frames, memory grew by at most
// M MB after the first 100,000 frames); 1 when it did not; a crash is
// reported with the frame, the screen and the last log lines.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <malloc.h>
#include <unistd.h>

#include "app/SettingsKeys.h"
#include "engine/base/Log.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/GameScene.h"
#include "menus/LevelScene.h"
#include "tools/reliability/HeadlessGame.h"

namespace {

constexpr long long kMemoryBaselineFrame = 100'000;
constexpr int kLevelCount = 48;

// What a crash report can say, kept in fixed buffers: the signal handler may
// not allocate.
char gScreen[64] = "none";
long long gFrame = 0;
char gLastLog[8][200];
int gLogNext = 0;

void onCrash(int signal) {
    char line[160];
    const int n = std::snprintf(line, sizeof line, "soak: CRASH signal %d at frame %lld on %s; last log lines:\n",
                                signal, gFrame, gScreen);
    if (n > 0) (void)!write(2, line, static_cast<size_t>(n));
    for (int i = 0; i < 8; ++i) {
        const char* l = gLastLog[(gLogNext + i) % 8];
        if (!*l) continue;
        (void)!write(2, "    ", 4);
        (void)!write(2, l, std::strlen(l));
        (void)!write(2, "\n", 1);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

struct Options {
    long long frames = 100'000;
    unsigned long long seed = 1;
    std::string dataDir;
    double maxGrowthMb = 5;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        char* end = nullptr;
        if (flag == "--frames") o.frames = std::strtoll(value, &end, 10);
        else if (flag == "--seed") o.seed = std::strtoull(value, &end, 10);
        else if (flag == "--max-growth-mb") o.maxGrowthMb = std::strtod(value, &end);
        else if (flag == "--data-dir") { o.dataDir = value; continue; }
        else return false;
        if (!end || *end || o.frames < 1) return false;
    }
    return true;
}

// One gesture at a time; between gestures the game runs on its own for a few
// frames, as a player's hand does.
class RandomPlayer {
public:
    RandomPlayer(HeadlessGame& game, unsigned long long seed) : game_(game), random_(seed) {}

    void playOneGesture() {
        const std::string screen = game_.screenName();
        // In play most taps shoot the claw; a button there is the pause
        // button, whose dialog would end most levels early.
        auto* level = dynamic_cast<GameScene*>(game_.screen());
        const int buttonShare = level && !level->paused ? 12 : 62;
        // The map shows a few levels at a time; a player scrolls it to find
        // the others.
        if (auto* map = dynamic_cast<LevelScene*>(game_.screen()); map && !map->isDialogOpen() && pick(0, 3) == 0) {
            const float x = float(pick(300, 836)), y = float(pick(150, 500));
            const float by = float(pick(200, 900)) * (pick(0, 1) ? 1.0f : -1.0f);
            drag(eng::Vec2(x, y), eng::Vec2(x + by, y), pick(8, 30));
            game_.step(pick(1, 30));
            return;
        }
        const int roll = pick(0, 99);
        if (roll < buttonShare) {
            tapAButton();
        } else if (roll < 76) {
            game_.tap(randomPoint());
        } else if (roll < 86) {
            drag(randomPoint(), randomPoint(), pick(3, 40));
        } else if (roll < 92) {
            hold(randomPoint(), pick(10, 120));
        } else if (roll < 96) {
            // The back key on the title screen quits the game, which would end
            // the soak; in play it leaves the level, so it comes rarely there.
            const bool inPlay = level && !level->paused;
            if (screen != "TitleScene" && (!inPlay || pick(0, 49) == 0)) game_.back();
        }
        game_.step(pick(1, 30));
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    eng::Vec2 randomPoint() { return eng::Vec2(float(pick(0, 1135)), float(pick(0, 639))); }

    void tapAButton() {
        std::vector<eng::Vec2> targets;
        auto* level = dynamic_cast<GameScene*>(game_.screen());
        // Pausing now and then is part of play; pausing at every other tap
        // would keep most levels from ever running out.
        const bool mayPause = pick(0, 19) == 0;
        for (eng::MenuItem* item : game_.pressableItems()) {
            if (level && item->getParent() == static_cast<eng::Node*>(level->pauseButtonMenu) && !mayPause) continue;
            targets.push_back(HeadlessGame::centreOf(item));
        }
        // The map's level markers are pictures the map hit-tests itself, not
        // menu items; they are its most important buttons.
        if (auto* map = dynamic_cast<LevelScene*>(game_.screen()); map && !map->isDialogOpen()) {
            for (const auto& marker : map->levelMarkers) {
                const eng::Vec2 at = marker->getParent()->convertToWorldSpace(marker->getPosition());
                if (at.x > 0 && at.x < 1136 && at.y > 0 && at.y < 640)
                    for (int weight = 0; weight < 3; ++weight) targets.push_back(at);
            }
        }
        if (targets.empty()) {
            game_.tap(randomPoint());
            return;
        }
        eng::Vec2 at = targets[size_t(pick(0, int(targets.size()) - 1))];
        // Not always dead centre: a finger lands a little off.
        at.x += float(pick(-8, 8));
        at.y += float(pick(-8, 8));
        game_.tap(at);
    }
    void drag(eng::Vec2 from, eng::Vec2 to, int frames) {
        game_.touchDown(from);
        for (int i = 1; i <= frames; ++i) {
            game_.step(1);
            game_.touchMove(from + (to - from) * (float(i) / frames));
        }
        game_.touchUp(to);
    }
    void hold(eng::Vec2 at, int frames) {
        game_.touchDown(at);
        game_.step(frames);
        game_.touchUp(at);
    }

    HeadlessGame& game_;
    std::mt19937_64 random_;
};

// Brings the game back to the title screen with the back key and lets it
// settle, so that the two memory readings are taken on the same screen with
// the same pictures loaded; the allocator's free pages are handed back first,
// so both count what is in use. False when the title did not come back.
bool settleOnTitle(HeadlessGame& game) {
    int onTitle = 0;
    for (int i = 0; i < 6000 && !game.isEnded(); ++i) {
        if (game.screenName() == "TitleScene") {
            if (++onTitle >= 90) {
                malloc_trim(0);
                return true;
            }
        } else {
            onTitle = 0;
            if (i % 30 == 0) game.back();
        }
        game.step(1);
    }
    return false;
}

std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cq-soak-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: cq-soak [--frames N] [--seed S] [--data-dir DIR] [--max-growth-mb M]\n");
        return 2;
    }
    for (int s : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) std::signal(s, onCrash);
    const bool ownDataDir = o.dataDir.empty();
    if (ownDataDir) o.dataDir = makeTempDir();

    long long logLines = 0;
    eng::setLogSink([&](const std::string& line) {
        ++logLines;
        std::snprintf(gLastLog[gLogNext], sizeof gLastLog[0], "%s", line.c_str());
        gLogNext = (gLogNext + 1) % 8;
    });

    std::set<std::string> screens;
    std::set<int> levelsStarted;
    int levelsFinished = 0;
    long rssStart = 0, rssBaseline = 0, rssEnd = 0;
    bool ended = false;
    {
        HeadlessGame::Options gameOptions;
        gameOptions.dataDir = o.dataDir;
        gameOptions.clockStartSeconds = 1'700'000'000.0 + double(o.seed % 1'000'000);
        HeadlessGame game(gameOptions);
        eng::UserDefault* store = eng::UserDefault::getInstance();
        for (int level = 1; level <= kLevelCount; ++level) store->setBoolForKey(unlockedLevelKey(level).c_str(), true);
        if (!game.launch()) {
            std::fprintf(stderr, "soak: the game did not start\n");
            return 1;
        }
        game.step(1);
        rssStart = HeadlessGame::residentKilobytes();
        RandomPlayer player(game, o.seed);
        const GameScene* watched = nullptr;
        bool watchedFinished = false;
        long long nextReport = 100'000;
        std::string lastScreen;
        while (game.frame() < o.frames) {
            player.playOneGesture();
            gFrame = game.frame();
            const std::string name = game.screenName();
            std::snprintf(gScreen, sizeof gScreen, "%s", name.empty() ? "none" : name.c_str());
            if (!name.empty()) screens.insert(name);
            if (std::getenv("CQ_SOAK_TRACE") && name != lastScreen) {
                std::printf("soak: frame %lld: %s\n", game.frame(), name.c_str());
                lastScreen = name;
            }
            auto* level = dynamic_cast<GameScene*>(game.screen());
            // A new level scene may be made where the last one was freed: a
            // scene is watched from the moment it shows until another screen does.
            if (!level) watched = nullptr;
            if (level) {
                if (level != watched) {
                    watched = level;
                    watchedFinished = false;
                    levelsStarted.insert(GameScene::_level);
                }
                if (level->levelFinished && !watchedFinished) {
                    watchedFinished = true;
                    ++levelsFinished;
                }
            }
            if (rssBaseline == 0 && game.frame() >= kMemoryBaselineFrame) {
                if (!settleOnTitle(game)) std::printf("soak: the title screen did not come back at frame %lld\n", game.frame());
                rssBaseline = HeadlessGame::residentKilobytes();
            }
            if (game.frame() >= nextReport) {
                std::printf("soak: frame %lld on %s, rss %ld kB, %zu screens, %zu levels started, %d finished\n",
                            game.frame(), gScreen, HeadlessGame::residentKilobytes(), screens.size(),
                            levelsStarted.size(), levelsFinished);
                std::fflush(stdout);
                nextReport += 100'000;
            }
            if (game.isEnded()) {
                ended = true;
                break;
            }
        }
        if (!ended && rssBaseline > 0 && !settleOnTitle(game))
            std::printf("soak: the title screen did not come back at the end\n");
        rssEnd = HeadlessGame::residentKilobytes();
        gFrame = game.frame();
    }
    eng::setLogSink(nullptr);
    if (ownDataDir) {
        std::error_code ec;
        std::filesystem::remove_all(o.dataDir, ec);
    }

    std::string list;
    for (const std::string& s : screens) list += (list.empty() ? "" : " ") + s;
    std::string levels;
    for (int l : levelsStarted) levels += (levels.empty() ? "" : ",") + std::to_string(l);
    std::printf("soak: seed %llu: %lld frames, %zu screens (%s), %zu different levels started, %d levels finished, 0 crashes, "
                "%lld log lines\n",
                o.seed, gFrame, screens.size(), list.c_str(), levelsStarted.size(), levelsFinished, logLines);
    std::printf("soak: levels started: %s\n", levels.c_str());
    if (rssBaseline > 0)
        std::printf("soak: rss %ld kB at the start, %ld kB on the title screen after %lld frames, %ld kB on it at "
                    "the end (%+ld kB)\n",
                    rssStart, rssBaseline, kMemoryBaselineFrame, rssEnd, rssEnd - rssBaseline);
    else
        std::printf("soak: rss %ld kB at the start, %ld kB at the end\n", rssStart, rssEnd);
    int status = 0;
    if (ended) {
        std::printf("soak: FAILED: the game ended itself at frame %lld on %s\n", gFrame, gScreen);
        status = 1;
    }
    if (o.frames >= 2 * kMemoryBaselineFrame && rssBaseline > 0 &&
        double(rssEnd - rssBaseline) > o.maxGrowthMb * 1024) {
        std::printf("soak: FAILED: memory grew by %ld kB after frame %lld (allowed %.1f MB)\n", rssEnd - rssBaseline,
                    kMemoryBaselineFrame, o.maxGrowthMb);
        status = 1;
    }
    return status;
}
