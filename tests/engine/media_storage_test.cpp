#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <functional>

#include "engine/storage/UserDefault.h"
#include "tests/engine/media_support.h"

namespace {

class MediaSettings : public mediatest::ScratchTest {
protected:
    void TearDown() override {
        eng::UserDefault::destroyInstance();
        ScratchTest::TearDown();
    }
    static eng::UserDefault* store() { return eng::UserDefault::getInstance(); }
    static void reopen() { eng::UserDefault::destroyInstance(); }

    std::vector<std::string> asideFiles() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir()))
            if (e.path().filename().string().rfind("settings.sqlite.broken", 0) == 0) out.push_back(e.path());
        return out;
    }
};

TEST_F(MediaSettings, ValuesSurviveAReopen) {
    EXPECT_EQ(store()->getFilePath(), path("settings.sqlite"));
    EXPECT_EQ(store()->getIntegerForKey("CurrentCoin", 8000), 8000);
    EXPECT_FALSE(store()->hasKey("CurrentCoin"));
    store()->setIntegerForKey("CurrentCoin", 123456);
    store()->setIntegerForKey("LevelStar3", -2);
    store()->setBoolForKey("soundEnabled", false);
    store()->setBoolForKey("musicEnabled", true);
    store()->setIntegerForKey("CurrentCoin", 654321);  // overwrite
    store()->flush();
    reopen();
    EXPECT_EQ(store()->getIntegerForKey("CurrentCoin", 8000), 654321);
    EXPECT_EQ(store()->getIntegerForKey("LevelStar3"), -2);
    EXPECT_FALSE(store()->getBoolForKey("soundEnabled", true));
    EXPECT_TRUE(store()->getBoolForKey("musicEnabled", false));
    EXPECT_TRUE(store()->hasKey("soundEnabled"));
    store()->deleteValueForKey("CurrentCoin");
    EXPECT_EQ(store()->getIntegerForKey("CurrentCoin", 77), 77);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(MediaSettings, EveryWriteIsOnDiskWithoutFlush) {
    store()->setIntegerForKey("UnlockedLevel2", 1);
    // Copy the files as a crash would leave them: no flush, no close.
    std::filesystem::create_directory(path("crashed"));
    for (const char* suffix : {"", "-wal"}) {
        std::string from = path(std::string("settings.sqlite") + suffix);
        if (std::filesystem::exists(from))
            std::filesystem::copy_file(from, path(std::string("crashed/settings.sqlite") + suffix));
    }
    reopen();
    eng::FileUtils::getInstance()->setWritablePath(path("crashed"));
    EXPECT_EQ(store()->getIntegerForKey("UnlockedLevel2"), 1);
}

TEST_F(MediaSettings, KeysAreDataNotSql) {
    const char* nasty = "x'); DROP TABLE settings; --";
    store()->setIntegerForKey(nasty, 5);
    store()->setIntegerForKey("plain", 6);
    reopen();
    EXPECT_EQ(store()->getIntegerForKey(nasty), 5);
    EXPECT_EQ(store()->getIntegerForKey("plain"), 6);
    EXPECT_EQ(store()->getIntegerForKey(nullptr, 9), 9);  // a null key is just absent
}

// A second copy of the game holding the store must not make us throw the
// player's progress aside as if it were corrupt.
TEST_F(MediaSettings, AStoreInUseIsKeptNotReplaced) {
    if (std::system("command -v sqlite3 > /dev/null 2>&1") != 0) GTEST_SKIP() << "needs the sqlite3 program";
    store()->setIntegerForKey("CurrentCoin", 9000);
    reopen();
    std::string file = path("settings.sqlite");
    std::string lock = "sqlite3 '" + file + "' 'PRAGMA locking_mode=EXCLUSIVE;' 'BEGIN EXCLUSIVE;' "
                       "'.shell sleep 4' 'COMMIT;' > /dev/null 2>&1 &";
    ASSERT_EQ(std::system(lock.c_str()), 0);
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the other copy takes its lock
    clearLog();
    EXPECT_EQ(store()->getIntegerForKey("CurrentCoin", 8000), 8000);  // this session runs without it
    EXPECT_EQ(logCount("in use"), 1);
    EXPECT_TRUE(asideFiles().empty());
    reopen();
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the lock is held for 4 s in all
    EXPECT_EQ(store()->getIntegerForKey("CurrentCoin", 8000), 9000);  // still there once the other copy is gone
}

TEST_F(MediaSettings, CorruptFilesAreMovedAsideAndReplaced) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> damage;
    };
    const std::vector<Case> cases = {
        {"garbage", [](const std::string& p) {
             std::ofstream(p, std::ios::binary | std::ios::trunc) << std::string(4096, 'Z');
         }},
        {"damaged pages", [](const std::string& p) {
             // Keep the header, overwrite the table pages.
             std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
             f.seekp(4096);
             std::string junk(8192, '\xA5');
             f.write(junk.data(), std::streamsize(junk.size()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 200; ++i) store()->setIntegerForKey(("LevelStar" + std::to_string(i)).c_str(), i);
        reopen();
        for (const auto& f : asideFiles()) std::filesystem::remove_all(f);
        c.damage(path("settings.sqlite"));
        clearLog();
        EXPECT_EQ(store()->getIntegerForKey("LevelStar5", -1), -1);
        EXPECT_GE(logCount("settings.sqlite"), 1);
        EXPECT_EQ(asideFiles().size(), 1u);
        // The fresh store works and keeps what is written now.
        store()->setIntegerForKey("CurrentCoin", 42);
        reopen();
        EXPECT_EQ(store()->getIntegerForKey("CurrentCoin"), 42);
        reopen();
        std::filesystem::remove(path("settings.sqlite"));
    }
}

// Not a damaged database: SQLite cannot open it at all. It may be the
// player's, made by another tool or a mistake; it is left where it is and the
// session runs on the defaults without saving.
TEST_F(MediaSettings, ADirectoryInItsPlaceIsLeftAloneAndNothingIsSaved) {
    std::filesystem::create_directory(path("settings.sqlite"));
    std::ofstream(path("settings.sqlite/keep")) << "mine";
    clearLog();
    EXPECT_EQ(store()->getIntegerForKey("CurrentCoin", 8000), 8000);
    EXPECT_EQ(logCount("cannot be written"), 1);
    EXPECT_FALSE(store()->isSaved());
    store()->setIntegerForKey("CurrentCoin", 5);
    EXPECT_EQ(store()->getIntegerForKey("CurrentCoin", 8000), 5);  // the session goes on with it
    reopen();
    EXPECT_TRUE(asideFiles().empty());
    EXPECT_TRUE(std::filesystem::is_directory(path("settings.sqlite")));
    EXPECT_TRUE(std::filesystem::exists(path("settings.sqlite/keep")));
    std::filesystem::remove_all(path("settings.sqlite"));
}

// The browser copies the store to lasting storage after each commit: the
// listener must run once per commit that reached the file, never for a
// change that did not.
TEST_F(MediaSettings, TheCommitListenerRunsOncePerCommittedChange) {
    int commits = 0;
    eng::UserDefault::setCommitListener([&] { ++commits; });
    store()->setIntegerForKey("CurrentCoin", 10);
    store()->setBoolForKey("soundEnabled", false);
    store()->deleteValueForKey("CurrentCoin");
    EXPECT_EQ(commits, 3);
    {
        eng::UserDefault::Transaction group(store());
        store()->setIntegerForKey("CurrentDynamite", 1);
        store()->setIntegerForKey("CurrentCoin", 7500);
        EXPECT_EQ(commits, 3) << "a group is one commit, at its end";
    }
    EXPECT_EQ(commits, 4);
    reopen();
    std::filesystem::remove(path("settings.sqlite"));
    std::filesystem::create_directory(path("settings.sqlite"));
    store()->setIntegerForKey("CurrentCoin", 5);  // this session saves nothing
    EXPECT_EQ(commits, 4);
    eng::UserDefault::setCommitListener({});
    reopen();
    std::filesystem::remove_all(path("settings.sqlite"));
}

}  // namespace
