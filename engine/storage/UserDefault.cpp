#include "engine/storage/UserDefault.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"

namespace eng {
namespace fs = std::filesystem;

namespace {
UserDefault* gInstance = nullptr;
std::function<void()> gCommitListener;

void notifyCommitted() {
    if (gCommitListener) gCommitListener();
}
constexpr const char* kFileName = "settings.sqlite";
}  // namespace

struct UserDefault::Impl {
    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;

    ~Impl() { close(); }

    void close() {
        sqlite3_finalize(select);
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        select = upsert = remove = nullptr;
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    int lastError = SQLITE_OK;

    // Opens the file and proves it is a usable store; false leaves nothing open
    // and the SQLite error in lastError.
    bool tryOpen(const std::string& file, std::string* reason) {
        lastError = SQLITE_OK;
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            lastError = rc;
            *reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            close();
            return false;
        }
        sqlite3_busy_timeout(db, 2000);
        const char* setup =
            "PRAGMA journal_mode=WAL;"
            "PRAGMA synchronous=NORMAL;"
            "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);";
        char* err = nullptr;
        if (sqlite3_exec(db, setup, nullptr, nullptr, &err) != SQLITE_OK) {
            lastError = sqlite3_errcode(db);
            *reason = err ? err : sqlite3_errmsg(db);
            sqlite3_free(err);
            close();
            return false;
        }
        // A file that opens but whose pages are damaged fails here rather than
        // on the first read in the middle of the game.
        bool healthy = false;
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(check, 0);
            healthy = text && std::string(reinterpret_cast<const char*>(text)) == "ok";
            if (!healthy) *reason = text ? reinterpret_cast<const char*>(text) : "integrity check failed";
        } else {
            lastError = sqlite3_errcode(db);
            *reason = sqlite3_errmsg(db);
        }
        sqlite3_finalize(check);
        if (!healthy) {
            close();
            return false;
        }
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &select, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db,
                               "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                               -1, &upsert, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db, "DELETE FROM settings WHERE key = ?1", -1, &remove, nullptr) != SQLITE_OK) {
            *reason = sqlite3_errmsg(db);
            close();
            return false;
        }
        return true;
    }

    void moveAside(const std::string& file) {
        std::error_code ec;
        std::string aside = file + ".broken-" + std::to_string(std::time(nullptr));
        if (fs::exists(file, ec)) {
            fs::rename(file, aside, ec);
            if (ec) {
                log("Settings store %s could not be moved aside (%s); removing it", file.c_str(),
                    ec.message().c_str());
                fs::remove(file, ec);
            } else {
                log("Settings store %s moved aside to %s", file.c_str(), aside.c_str());
            }
        }
        // A journal left over from the damaged file must not be replayed into the new one.
        fs::remove(file + "-wal", ec);
        fs::remove(file + "-shm", ec);
        fs::remove(file + "-journal", ec);
    }

    void open() {
        path = FileUtils::getInstance()->getWritablePath() + kFileName;
        std::string reason;
        if (tryOpen(path, &reason)) return;
        if ((lastError & 0xff) == SQLITE_BUSY || (lastError & 0xff) == SQLITE_LOCKED) {
            // Another copy of the game holds it: the file is fine, so keep it
            // and do without saving for this session.
            log("Settings store %s is in use (%s); settings will not be saved this session", path.c_str(),
                reason.c_str());
            if (!tryOpen(":memory:", &reason)) log("Settings store in memory failed: %s", reason.c_str());
            return;
        }
        log("Settings store %s is unusable (%s); starting a fresh one", path.c_str(), reason.c_str());
        moveAside(path);
        if (tryOpen(path, &reason)) return;
        // Keep the game going for this session even when the disk refuses us.
        log("Settings store %s cannot be created (%s); settings will not be saved", path.c_str(),
            reason.c_str());
        if (!tryOpen(":memory:", &reason)) log("Settings store in memory failed: %s", reason.c_str());
    }

    bool read(const char* key, int* value) {
        if (!select || !key) return false;
        bool found = false;
        sqlite3_bind_text(select, 1, key, -1, SQLITE_TRANSIENT);
        int rc = sqlite3_step(select);
        if (rc == SQLITE_ROW) {
            *value = sqlite3_column_int(select, 0);
            found = true;
        } else if (rc != SQLITE_DONE) {
            log("Settings store: reading %s failed: %s", key, sqlite3_errmsg(db));
        }
        sqlite3_reset(select);
        sqlite3_clear_bindings(select);
        return found;
    }

    void write(const char* key, int value) {
        if (!upsert || !key) return;
        sqlite3_bind_text(upsert, 1, key, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(upsert, 2, value);
        const bool written = sqlite3_step(upsert) == SQLITE_DONE;
        if (!written) log("Settings store: writing %s failed: %s", key, sqlite3_errmsg(db));
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
        if (written) notifyCommitted();
    }

    void erase(const char* key) {
        if (!remove || !key) return;
        sqlite3_bind_text(remove, 1, key, -1, SQLITE_TRANSIENT);
        const bool erased = sqlite3_step(remove) == SQLITE_DONE;
        if (!erased) log("Settings store: deleting %s failed: %s", key, sqlite3_errmsg(db));
        sqlite3_reset(remove);
        sqlite3_clear_bindings(remove);
        if (erased) notifyCommitted();
    }
};

UserDefault* UserDefault::getInstance() {
    if (!gInstance) gInstance = new UserDefault();
    return gInstance;
}

void UserDefault::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

UserDefault::UserDefault() : impl_(std::make_unique<Impl>()) { impl_->open(); }

UserDefault::~UserDefault() {
    flush();
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    int v = defaultValue;
    return impl_->read(key, &v) ? v : defaultValue;
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    int v = 0;
    return impl_->read(key, &v) ? v != 0 : defaultValue;
}

void UserDefault::setIntegerForKey(const char* key, int value) { impl_->write(key, value); }

void UserDefault::setBoolForKey(const char* key, bool value) { impl_->write(key, value ? 1 : 0); }

bool UserDefault::hasKey(const char* key) {
    int v = 0;
    return impl_->read(key, &v);
}

void UserDefault::deleteValueForKey(const char* key) { impl_->erase(key); }

void UserDefault::flush() {
    if (!impl_->db) return;
    if (sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK)
        log("Settings store: flush failed: %s", sqlite3_errmsg(impl_->db));
}

std::string UserDefault::getFilePath() const { return impl_->path; }

void UserDefault::setCommitListener(std::function<void()> listener) { gCommitListener = std::move(listener); }

}  // namespace eng
