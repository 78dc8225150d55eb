// The save torture: the game plays a scripted journey with every kind of save
// (the sound and music switches, purchases, the map and the briefing, levels
// won with one to three stars, levels lost, levels left from the pause
// dialog) and is killed with SIGKILL at a random moment, again and again, on
// the same data directory. After each kill the store must pass SQLite's
// integrity check and hold a state that whole saves could have produced, and
// the game must start on it.
//
//   cq-save-torture [--kills N] [--seed S] [--data-dir DIR] [--min-ms A] [--max-ms B]
//
// A state is possible when: money and stock are never negative; the unlocked
// levels are 1 to k without a gap; a level with stars has the next one
// unlocked; nothing earned went backwards since the last kill; and the money
// balances: the journey buys only stock items and ends its levels with the
// clock at zero (no time bonus), so the bank changes by exactly 500 for each
// new star less the price of each item bought. A purchase kept without its
// money, or money spent on nothing, or a bonus without its star breaks that
// sum. Exit 0 when every kill left a possible store.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "app/SettingsKeys.h"
#include "engine/base/Log.h"
#include "engine/storage/UserDefault.h"
#include "game/GameScene.h"
#include "menus/LevelScene.h"
#include "menus/ShopScene.h"
#include "menus/TitleScene.h"
#include "widgets/CustomMenuItemSprite.h"
#include "tools/reliability/HeadlessGame.h"

namespace {

constexpr int kLevelCount = 48;
constexpr int kStartingCoins = 8000;
constexpr int kBonusPerStar = 500;
// The stock items the journey buys, with the prices the shop must ask.
struct StockItem {
    int item;
    const char* key;
    int price;
};
const StockItem kStock[] = {{ShopScene::kDynamite, kCurrentDynamite, 500},
                            {ShopScene::kLamp, kCurrentLamp, 600},
                            {ShopScene::kTime, kCurrentTime, 800}};
const char* const kOneLevelItems[] = {kCurrentRock, kCurrentGold, kCurrentGems, kCurrentLuck, kCurrentPower};

// --- the journey (child process) -------------------------------------------

template <class T>
T* waitForScreen(HeadlessGame& game, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (auto* screen = dynamic_cast<T*>(game.screen())) return screen;
        game.step(1);
    }
    return nullptr;
}

[[noreturn]] void journeyFails(const char* why) {
    std::fprintf(stderr, "journey: %s\n", why);
    std::_Exit(3);
}

int runJourney(const std::string& dataDir, unsigned long long seed) {
    eng::setLogSink([](const std::string&) {});
    HeadlessGame::Options options;
    options.dataDir = dataDir;
    options.clockStartSeconds = 1'700'000'000.0 + double(seed % 100'000);
    HeadlessGame game(options);
    std::mt19937_64 random(seed);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    if (!game.launch()) journeyFails("the game did not start");
    for (;;) {
        TitleScene* title = waitForScreen<TitleScene>(game, 400);
        if (!title) journeyFails("no title screen");
        game.step(40);
        // The two switches, each written at once.
        title->menuSettingCallback(nullptr);
        game.step(2);
        if (pick(0, 1)) title->menuSoundCallback(nullptr);
        if (pick(0, 1)) title->menuMusicCallback(nullptr);
        title->menuCloseCallback(nullptr);
        title->menuPlayCallback(nullptr);

        LevelScene* map = waitForScreen<LevelScene>(game, 400);
        if (!map) journeyFails("no map");
        game.step(40);
        eng::UserDefault* store = eng::UserDefault::getInstance();
        int highest = 1;
        while (highest < kLevelCount && store->getBoolForKey(unlockedLevelKey(highest + 1).c_str(), false)) ++highest;
        const int level = pick(0, 3) == 0 ? pick(1, highest) : highest;
        if (level > static_cast<int>(map->levelMarkers.size())) journeyFails("a level without its marker");
        map->menuLevelCallback(map->levelMarkers[size_t(level - 1)].get());
        game.step(2);
        map->menuPlayCallback(map->playButton);
        game.step(2);

        if (ShopScene* shop = dynamic_cast<ShopScene*>(game.screen())) {
            for (int n = pick(0, 2); n > 0; --n) {
                const StockItem& stock = kStock[pick(0, 2)];
                if (shop->priceOf(stock.item) != stock.price) journeyFails("the shop's prices changed");
                shop->selectItem(stock.item);
                shop->menuBuyCallback(nullptr);
                game.step(pick(1, 5));
            }
            shop->menuPlayCallback(nullptr);
        }
        GameScene* play = waitForScreen<GameScene>(game, 200);
        if (!play) journeyFails("no level");
        for (int i = 0; i < 200 && !play->levelStarted; ++i) game.step(1);
        game.step(pick(1, 30));
        const int ending = pick(0, 5);
        if (ending == 5) {
            // Left from the pause dialog: the one-level items are cleared.
            play->menuPauseCallback(nullptr);
            game.step(2);
            play->quitGameFalse(nullptr);
        } else {
            // 0: lost; 1 to 3 stars; 4: three stars as well. The clock runs
            // out on the next frame, so there is no time bonus.
            const int stars = ending == 0 ? 0 : ending > 3 ? 3 : ending;
            const int targets[4] = {0, play->targetScore1, play->targetScore2, play->targetScore3};
            play->money = play->displayedMoney = stars == 0 ? 0 : targets[stars];
            play->timeLeft = 0;
            for (int i = 0; i < 120 && !play->levelFinished; ++i) game.step(1);
            if (!play->levelFinished) journeyFails("the level did not end");
            game.step(pick(1, 60));
            play->quitGame(nullptr);
        }
        // Through the map back to the title, as a player going round again.
        if (LevelScene* back = waitForScreen<LevelScene>(game, 200)) {
            game.step(10);
            back->menuBackCallback(nullptr);
        }
    }
}

// The game started on the data directory: it must reach the title screen
// and read the bank the store holds.
int runStartCheck(const std::string& dataDir, int expectedCoins) {
    eng::setLogSink([](const std::string&) {});
    HeadlessGame::Options options;
    options.dataDir = dataDir;
    HeadlessGame game(options);
    if (!game.launch()) return 4;
    if (!waitForScreen<TitleScene>(game, 400)) return 5;
    const int coins = eng::UserDefault::getInstance()->getIntegerForKey(kCurrentCoin, kStartingCoins);
    return coins == expectedCoins ? 0 : 6;
}

// --- the checker (parent process) ------------------------------------------

struct StoreState {
    std::map<std::string, long long> values;
    long long get(const std::string& key, long long fallback = 0) const {
        auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
    long long coins() const { return get(kCurrentCoin, kStartingCoins); }
    bool unlocked(int level) const { return level == 1 || get(unlockedLevelKey(level)) != 0; }
    long long stars(int level) const { return get(levelStarKey(level)); }
};

// Empty reason: read. Otherwise what is wrong with the file.
std::string readStore(const std::string& path, StoreState& state) {
    state.values.clear();
    if (!std::filesystem::exists(path)) return "";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open";
    }
    std::string reason;
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) != SQLITE_OK) {
        reason = std::string("integrity check not run: ") + sqlite3_errmsg(db);
    } else {
        std::string verdict;
        while (sqlite3_step(check) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(check, 0);
            verdict += text ? reinterpret_cast<const char*>(text) : "";
        }
        if (verdict != "ok") reason = "integrity check: " + verdict;
    }
    sqlite3_finalize(check);
    sqlite3_stmt* all = nullptr;
    if (reason.empty() && sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &all, nullptr) == SQLITE_OK) {
        while (sqlite3_step(all) == SQLITE_ROW)
            state.values[reinterpret_cast<const char*>(sqlite3_column_text(all, 0))] = sqlite3_column_int64(all, 1);
    } else if (reason.empty()) {
        reason = std::string("no settings table: ") + sqlite3_errmsg(db);
    }
    sqlite3_finalize(all);
    sqlite3_close(db);
    return reason;
}

// Empty when s could follow from before by whole saves of the journey.
std::string impossibleState(const StoreState& before, const StoreState& s) {
    char why[200];
    if (s.coins() < 0) return "negative money";
    for (const StockItem& stock : kStock)
        if (s.get(stock.key) < 0) return std::string("negative ") + stock.key;
    for (const char* key : kOneLevelItems)
        if (s.get(key) != 0) return std::string(key) + " set, but the journey never buys it";
    bool gap = false;
    for (int level = 2; level <= kLevelCount; ++level) {
        if (!s.unlocked(level)) gap = true;
        else if (gap) return "unlocked levels with a gap before level " + std::to_string(level);
    }
    long long newStars = 0;
    for (int level = 1; level <= kLevelCount; ++level) {
        const long long stars = s.stars(level);
        if (stars < 0 || stars > 3) return "level " + std::to_string(level) + " has " + std::to_string(stars) + " stars";
        if (stars > 0 && level < kLevelCount && !s.unlocked(level + 1))
            return "stars on level " + std::to_string(level) + " without the next level unlocked";
        if (stars < before.stars(level)) return "stars of level " + std::to_string(level) + " went down";
        if (before.unlocked(level) && !s.unlocked(level)) return "level " + std::to_string(level) + " locked again";
        newStars += stars - before.stars(level);
    }
    long long spent = 0;
    for (const StockItem& stock : kStock) {
        const long long bought = s.get(stock.key) - before.get(stock.key);
        if (bought < 0) return std::string(stock.key) + " went down, but the journey uses none";
        spent += bought * stock.price;
    }
    const long long expected = before.coins() + kBonusPerStar * newStars - spent;
    if (s.coins() != expected) {
        std::snprintf(why, sizeof why, "money %lld, but %lld + %lld new stars x %d - %lld spent = %lld", s.coins(),
                      before.coins(), newStars, kBonusPerStar, spent, expected);
        return why;
    }
    return "";
}

pid_t spawn(const std::string& self, const std::vector<std::string>& args) {
    // The child would write out what is still buffered here a second time.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(self.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The journey's output would only interleave with the report.
    if (std::freopen("/dev/null", "w", stdout)) {}
    execv(self.c_str(), argv.data());
    std::_Exit(127);
}

struct Options {
    int kills = 20;
    unsigned long long seed = 1;
    std::string dataDir;
    int minMs = 150, maxMs = 1500;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    if (argc == 5 && std::string(argv[1]) == "--journey")
        return runJourney(argv[2], std::strtoull(argv[4], nullptr, 10));
    if (argc == 4 && std::string(argv[1]) == "--start-check") return runStartCheck(argv[2], std::atoi(argv[3]));

    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const char* value = argv[i + 1];
        if (flag == "--kills") o.kills = std::atoi(value);
        else if (flag == "--seed") o.seed = std::strtoull(value, nullptr, 10);
        else if (flag == "--data-dir") o.dataDir = value;
        else if (flag == "--min-ms") o.minMs = std::atoi(value);
        else if (flag == "--max-ms") o.maxMs = std::atoi(value);
        else {
            std::fprintf(stderr, "usage: cq-save-torture [--kills N] [--seed S] [--data-dir DIR] [--min-ms A] [--max-ms B]\n");
            return 2;
        }
    }
    if (argc % 2 == 0 || o.kills < 1 || o.minMs < 0 || o.maxMs < o.minMs) {
        std::fprintf(stderr, "usage: cq-save-torture [--kills N] [--seed S] [--data-dir DIR] [--min-ms A] [--max-ms B]\n");
        return 2;
    }
    bool ownDir = o.dataDir.empty();
    if (ownDir) {
        std::string pattern = (std::filesystem::temp_directory_path() / "cq-torture-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return 1;
        o.dataDir = pattern;
    }
    const std::string storePath = o.dataDir + "/settings.sqlite";
    std::mt19937_64 random(o.seed);

    StoreState before;
    if (const std::string why = readStore(storePath, before); !why.empty()) {
        std::fprintf(stderr, "torture: the store at the start is bad: %s\n", why.c_str());
        return 1;
    }
    int corrupt = 0, impossible = 0, failedStarts = 0, exitedEarly = 0, purchasesSeen = 0, starsSeen = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int kill = 1; kill <= o.kills; ++kill) {
        const pid_t child = spawn(self, {"--journey", o.dataDir, "--seed", std::to_string(o.seed * 100'000 + kill)});
        const int delayMs = std::uniform_int_distribution<int>(o.minMs, o.maxMs)(random);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
            ++exitedEarly;
            std::printf("torture: kill %d: the journey ended by itself (status %d)\n", kill, status);
        }
        StoreState now;
        if (const std::string why = readStore(storePath, now); !why.empty()) {
            ++corrupt;
            std::printf("torture: kill %d after %d ms: CORRUPT store: %s\n", kill, delayMs, why.c_str());
            break;
        }
        if (const std::string why = impossibleState(before, now); !why.empty()) {
            ++impossible;
            std::printf("torture: kill %d after %d ms: IMPOSSIBLE state: %s\n", kill, delayMs, why.c_str());
            std::filesystem::copy_file(storePath, storePath + ".impossible-" + std::to_string(kill),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        for (const StockItem& stock : kStock) purchasesSeen += int(now.get(stock.key) - before.get(stock.key));
        for (int level = 1; level <= kLevelCount; ++level) starsSeen += int(now.stars(level) - before.stars(level));
        const pid_t check = spawn(self, {"--start-check", o.dataDir, std::to_string(now.coins())});
        int checkStatus = 0;
        waitpid(check, &checkStatus, 0);
        if (!WIFEXITED(checkStatus) || WEXITSTATUS(checkStatus) != 0) {
            ++failedStarts;
            std::printf("torture: kill %d: the game did not start on the store (status %d)\n", kill, checkStatus);
        }
        // The start may have written (the store moved aside, a first visit).
        if (readStore(storePath, before).size()) break;
        if (kill % 50 == 0)
            std::printf("torture: %d kills, %d corrupt, %d impossible, %d failed starts\n", kill, corrupt, impossible,
                        failedStarts);
        std::fflush(stdout);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("torture: %d kills in %.0f s: %d corrupt stores, %d impossible states, %d failed starts, "
                "%d journeys ended early; the surviving saves held %d purchases and %d new stars; final bank %lld\n",
                o.kills, seconds, corrupt, impossible, failedStarts, exitedEarly, purchasesSeen, starsSeen,
                before.coins());
    if (ownDir && corrupt == 0 && impossible == 0) std::filesystem::remove_all(o.dataDir);
    return corrupt == 0 && impossible == 0 && failedStarts == 0 && exitedEarly == 0 ? 0 : 1;
}
