#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <functional>

#include <pwd.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/assets/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "tests/engine/media_support.h"
#include "tests/support/SqliteFileLayer.h"

namespace {

std::string fileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

// Runs `body` in a child process as a user who cannot write what root made, and
// returns its exit code; -1 when this machine cannot do that. Not root, the
// test itself is already such a user.
constexpr int kNoSuchUser = 77;
int runUnprivileged(uid_t uid, const std::function<int()>& body) {
    if (geteuid() != 0) return -1;
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(uid) != 0) _exit(kNoSuchUser);
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == kNoSuchUser ? -1 : WEXITSTATUS(status);
}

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
        // A sound database, but another program's: its "settings" table has
        // other columns, so nothing could ever be saved in it.
        {"another program's table", [](const std::string& p) {
             std::filesystem::remove(p);
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE settings (name TEXT, v INTEGER); INSERT INTO settings VALUES ('x', 1);",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        // A header SQLite cannot read: a schema format from the future.
        {"unsupported file format", [](const std::string& p) {
             std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
             f.seekp(44);
             const char format[4] = {0, 0, 0, 99};
             f.write(format, 4);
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

// --- failures that are not damage

// A store SQLite cannot open for writing (no room, no permission, a read-only
// disk): the session runs on what could be read, saves nothing, and the file
// is exactly as it was, so the next start with room finds the save.
class UnwritableStoreTest : public MediaSettings, public ::testing::WithParamInterface<int> {};

TEST_P(UnwritableStoreTest, IsLeftAsItIsAndTheSessionRunsOnWhatWasRead) {
    store()->setIntegerForKey("CurrentCoin", 4321);
    store()->setBoolForKey("UnlockedLevel5", true);
    reopen();
    const std::string before = fileBytes(path("settings.sqlite"));
    {
        test::SqliteFileLayer layer;
        layer.failWritableOpens(GetParam());
        clearLog();
        EXPECT_EQ(store()->getIntegerForKey("CurrentCoin", 8000), 4321);
        EXPECT_TRUE(store()->getBoolForKey("UnlockedLevel5", false));
        EXPECT_EQ(logCount("cannot be written"), 1);
        EXPECT_EQ(logLines().size(), 1u);
        EXPECT_FALSE(store()->isSaved());
        store()->setIntegerForKey("CurrentCoin", 100);  // spent in this session
        EXPECT_EQ(store()->getIntegerForKey("CurrentCoin", 8000), 100);
        reopen();
    }
    EXPECT_TRUE(asideFiles().empty());
    EXPECT_EQ(fileBytes(path("settings.sqlite")), before);
    EXPECT_EQ(store()->getIntegerForKey("CurrentCoin", 8000), 4321);  // room again: the save is there
    store()->setIntegerForKey("CurrentCoin", 5);
    reopen();
    EXPECT_EQ(store()->getIntegerForKey("CurrentCoin", 8000), 5);
}

INSTANTIATE_TEST_SUITE_P(Codes, UnwritableStoreTest,
                         ::testing::Values(SQLITE_CANTOPEN, SQLITE_PERM, SQLITE_IOERR, SQLITE_READONLY, SQLITE_FULL,
                                           SQLITE_IOERR_WRITE),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = sqlite3_errstr(info.param);
                             std::string out;
                             for (char c : name)
                                 if (std::isalnum(static_cast<unsigned char>(c))) out += c;
                             return out + std::to_string(info.param);
                         });

// The disk fills up during play: what is written meanwhile lives on in memory,
// the file keeps every value it had, and the next write once there is room
// saves it all.
TEST_F(MediaSettings, AFailedWriteIsKeptAndSavedWithTheNextWrite) {
    test::SqliteFileLayer layer;
    store()->setIntegerForKey("CurrentCoin", 1000);
    store()->setIntegerForKey("LevelStar1", 3);
    clearLog();
    layer.failWrites(SQLITE_FULL);
    store()->setIntegerForKey("CurrentCoin", 1500);
    store()->setBoolForKey("UnlockedLevel2", true);
    EXPECT_EQ(store()->getIntegerForKey("CurrentCoin"), 1500);
    EXPECT_TRUE(store()->getBoolForKey("UnlockedLevel2", false));
    EXPECT_FALSE(store()->isSaved());
    EXPECT_EQ(logCount("saving failed"), 1);  // once, not once a write
    EXPECT_EQ(logLines().size(), 1u);

    // What a crash now would leave: the values from before the disk filled.
    sqlite3* copy = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path("settings.sqlite").c_str(), &copy, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    auto onDisk = [&](const char* key) {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(copy, "SELECT value FROM settings WHERE key = ?1", -1, &q, nullptr);
        sqlite3_bind_text(q, 1, key, -1, SQLITE_TRANSIENT);
        const int value = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int(q, 0) : -1;
        sqlite3_finalize(q);
        return value;
    };
    EXPECT_EQ(onDisk("CurrentCoin"), 1000);
    EXPECT_EQ(onDisk("LevelStar1"), 3);
    EXPECT_EQ(onDisk("UnlockedLevel2"), -1);

    layer.failWrites(0);
    store()->setIntegerForKey("LastVisit", 2);
    EXPECT_TRUE(store()->isSaved());
    EXPECT_EQ(logCount("works again"), 1);
    EXPECT_EQ(onDisk("CurrentCoin"), 1500);
    EXPECT_EQ(onDisk("UnlockedLevel2"), 1);
    EXPECT_EQ(onDisk("LastVisit"), 2);
    EXPECT_EQ(onDisk("LevelStar1"), 3);
    sqlite3_close(copy);
}

// Writes grouped by a transaction reach the file together: a copy of the
// files taken in between (what a kill would leave) holds none of them.
TEST_F(MediaSettings, ATransactionReachesTheFileWholeOrNotAtAll) {
    store()->setIntegerForKey("CurrentCoin", 1);
    auto crashCopy = [this](const std::string& name) {
        std::filesystem::create_directory(path(name));
        for (const char* suffix : {"", "-wal"})
            if (std::filesystem::exists(path(std::string("settings.sqlite") + suffix)))
                std::filesystem::copy_file(path(std::string("settings.sqlite") + suffix),
                                           path(name + "/settings.sqlite" + suffix));
    };
    {
        eng::UserDefault::Transaction together(store());
        store()->setIntegerForKey("CurrentCoin", 2);
        store()->beginTransaction();  // nested: joins the outer group
        store()->setIntegerForKey("CurrentDynamite", 7);
        store()->commitTransaction();
        EXPECT_EQ(store()->getIntegerForKey("CurrentDynamite"), 7);
        crashCopy("inside");
    }
    crashCopy("after");
    reopen();
    eng::FileUtils::getInstance()->setWritablePath(path("inside"));
    EXPECT_EQ(store()->getIntegerForKey("CurrentCoin"), 1);
    EXPECT_FALSE(store()->hasKey("CurrentDynamite"));
    reopen();
    eng::FileUtils::getInstance()->setWritablePath(path("after"));
    EXPECT_EQ(store()->getIntegerForKey("CurrentCoin"), 2);
    EXPECT_EQ(store()->getIntegerForKey("CurrentDynamite"), 7);
}

// The real thing: a folder and a file that this user may not write.
TEST_F(MediaSettings, AFolderThisUserCannotWriteKeepsItsSave) {
    store()->setIntegerForKey("CurrentCoin", 2468);
    reopen();
    const std::string before = fileBytes(path("settings.sqlite"));
    ASSERT_EQ(chmod(dir().c_str(), 0755), 0);
    auto session = [this] {
        int failures = 0;
        if (store()->getIntegerForKey("CurrentCoin", 8000) != 2468) failures |= 1;
        store()->setIntegerForKey("CurrentCoin", 0);
        if (store()->getIntegerForKey("CurrentCoin", 8000) != 0) failures |= 2;
        if (store()->isSaved()) failures |= 4;
        if (logCount("cannot be written") != 1) failures |= 8;
        eng::UserDefault::destroyInstance();
        return failures;
    };
    int result;
    if (geteuid() == 0) {
        result = runUnprivileged(65534, session);
        if (result < 0) GTEST_SKIP() << "cannot run a child as an unprivileged user here";
    } else {
        ASSERT_EQ(chmod(path("settings.sqlite").c_str(), 0444), 0);
        ASSERT_EQ(chmod(dir().c_str(), 0555), 0);
        result = session();
        chmod(dir().c_str(), 0755);
        chmod(path("settings.sqlite").c_str(), 0644);
    }
    EXPECT_EQ(result, 0) << "failed checks (bits): " << result;
    EXPECT_TRUE(asideFiles().empty());
    EXPECT_EQ(fileBytes(path("settings.sqlite")), before);
    EXPECT_EQ(store()->getIntegerForKey("CurrentCoin", 8000), 2468);
}

// The real thing: a small disk filled up, before and during a session (room
// for the store with its log and shared-memory files, 32 KiB of them).
class FullDiskSettings : public MediaSettings {
protected:
    void SetUp() override {
        MediaSettings::SetUp();
        disk_ = path("disk");
        std::filesystem::create_directory(disk_);
        if (mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=256k") != 0)
            GTEST_SKIP() << "cannot mount a small disk here (" << std::strerror(errno) << ")";
        mounted_ = true;
        eng::FileUtils::getInstance()->setWritablePath(disk_);
    }
    void TearDown() override {
        eng::UserDefault::destroyInstance();
        if (mounted_) umount2(disk_.c_str(), MNT_DETACH);
        MediaSettings::TearDown();
    }
    // Takes every free byte of the disk.
    void fill() {
        std::ofstream filler(disk_ + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 128 && filler.write(block.data(), std::streamsize(block.size())); ++i) filler.flush();
    }
    void makeRoom() { std::filesystem::remove(disk_ + "/filler"); }
    std::string disk_;
    bool mounted_ = false;
};

TEST_F(FullDiskSettings, AFullDiskNeverCostsTheSave) {
    store()->setIntegerForKey("CurrentCoin", 777);
    store()->setIntegerForKey("LevelStar1", 2);
    reopen();
    fill();
    clearLog();
    // A session on the full disk: the save is read and stays as it is.
    EXPECT_EQ(store()->getIntegerForKey("CurrentCoin", 8000), 777);
    for (int i = 0; i < 300; ++i) store()->setIntegerForKey(("LevelStar" + std::to_string(i + 2)).c_str(), 3);
    EXPECT_EQ(store()->getIntegerForKey("LevelStar300", 0), 3);  // the session goes on with it
    EXPECT_FALSE(store()->isSaved());
    EXPECT_LE(logLines().size(), 2u);
    reopen();
    EXPECT_TRUE(asideFiles().empty());
    for (const auto& e : std::filesystem::directory_iterator(disk_))
        EXPECT_EQ(e.path().filename().string().find(".broken"), std::string::npos) << e.path();

    makeRoom();
    EXPECT_EQ(store()->getIntegerForKey("CurrentCoin", 8000), 777);
    EXPECT_EQ(store()->getIntegerForKey("LevelStar1", 0), 2);

    // The disk fills up again in the middle of this session.
    fill();
    store()->setIntegerForKey("CurrentCoin", 900);
    for (int i = 0; i < 300; ++i) store()->setIntegerForKey(("UnlockedLevel" + std::to_string(i)).c_str(), 1);
    EXPECT_EQ(store()->getIntegerForKey("CurrentCoin", 8000), 900);
    makeRoom();
    store()->setIntegerForKey("LastVisit", 3);
    EXPECT_TRUE(store()->isSaved());
    reopen();
    EXPECT_EQ(store()->getIntegerForKey("CurrentCoin", 8000), 900);
    EXPECT_EQ(store()->getIntegerForKey("UnlockedLevel299", 0), 1);
    EXPECT_EQ(store()->getIntegerForKey("LevelStar1", 0), 2);
}

// --- where the store lives

TEST_F(MediaSettings, WithoutHomeOrDataFolderTheUsersHomeComesFromThePasswordDatabase) {
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdg = xdg ? xdg : "";
    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    const std::string chosen = eng::FileUtils::defaultWritablePath();
    if (!savedHome.empty()) setenv("HOME", savedHome.c_str(), 1);
    if (!savedXdg.empty()) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    EXPECT_NE(chosen.rfind("/tmp", 0), 0u) << chosen;
    const passwd* user = getpwuid(getuid());
    if (user && user->pw_dir && user->pw_dir[0] == '/') {
        EXPECT_EQ(chosen, std::string(user->pw_dir) + (std::string(user->pw_dir).back() == '/' ? "" : "/") +
                              ".local/share/claw-quarry/");
    }
}

// A user the password database does not know, with neither variable set:
// nothing is saved anywhere, and the log says so.
TEST_F(MediaSettings, AUserWithoutAHomeRunsWithoutSaving) {
    const int result = runUnprivileged(54321, [] {
        unsetenv("HOME");
        unsetenv("XDG_DATA_HOME");
        if (getpwuid(getuid())) return 10;  // the machine knows this user after all
        std::vector<std::string> lines;
        eng::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
        eng::FileUtils::getInstance()->setWritablePath("");
        int failures = 0;
        if (!eng::FileUtils::defaultWritablePath().empty()) failures |= 1;
        eng::UserDefault::destroyInstance();
        eng::UserDefault* store = eng::UserDefault::getInstance();
        store->setIntegerForKey("CurrentCoin", 3);
        if (store->getIntegerForKey("CurrentCoin", 0) != 3) failures |= 2;
        if (store->isSaved()) failures |= 4;
        int told = 0;
        for (const std::string& line : lines)
            if (line.find("nothing will be saved") != std::string::npos ||
                line.find("will not be saved") != std::string::npos)
                ++told;
        if (told < 1) failures |= 8;
        return failures;
    });
    if (result < 0) GTEST_SKIP() << "cannot run a child as a user without a home here";
    if (result == 10) GTEST_SKIP() << "uid 54321 has a password entry on this machine";
    EXPECT_EQ(result, 0) << "failed checks (bits): " << result;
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
