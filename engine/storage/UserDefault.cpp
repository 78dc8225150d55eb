#include "engine/storage/UserDefault.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"

namespace eng {
namespace fs = std::filesystem;

namespace {
UserDefault* gInstance = nullptr;
std::function<void()> gCommitListener;
constexpr const char* kFileName = "settings.sqlite";

// Why a store could not be opened, and so what may be done with its file.
enum class OpenResult {
    kOpen,
    // SQLite says the file is not a database or is malformed: the only case in
    // which the player's file may be moved aside.
    kDamaged,
    // Another copy of the game holds it.
    kInUse,
    // Anything else: no room, no permission, a read-only disk, a directory in
    // its place. The file may be perfectly good and must stay as it is.
    kUnwritable,
};

OpenResult classify(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return OpenResult::kDamaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return OpenResult::kInUse;
        default: return OpenResult::kUnwritable;
    }
}

// A path as an SQLite URI file name: anything but plain characters escaped.
std::string asUri(const std::string& path) {
    std::string out = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

using Values = std::unordered_map<std::string, int>;

// Reads every row of an open database; false (and the SQLite code) on failure.
bool readAll(sqlite3* db, Values& out, int* code) {
    sqlite3_stmt* all = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &all, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
            const unsigned char* key = sqlite3_column_text(all, 0);
            if (key) out[reinterpret_cast<const char*>(key)] = sqlite3_column_int(all, 1);
        }
    }
    sqlite3_finalize(all);
    if (rc == SQLITE_DONE) return true;
    *code = sqlite3_errcode(db);
    return false;
}

// What can still be read of a store that cannot be opened for writing; the
// file is opened read-only and never changed.
Values readWhatIsThere(const std::string& file) {
    Values values;
    for (const bool immutable : {false, true}) {
        sqlite3* db = nullptr;
        // Immutable: no locks and no journal files, for a folder where even the
        // shared-memory file cannot be made.
        const std::string name = immutable ? asUri(file) + "?immutable=1" : file;
        const int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
        int code = SQLITE_OK;
        const bool ok = sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK && readAll(db, values, &code);
        sqlite3_close(db);
        if (ok) return values;
        values.clear();
    }
    return values;
}

}  // namespace

struct UserDefault::Impl {
    std::string path;
    // Null when this session does not save.
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    // Every value of the store; reads never reach the file.
    Values values;
    // Changes not yet in the file (no value: deleted), written as one group.
    std::map<std::string, std::optional<int>> unsaved;
    int transactionDepth = 0;
    // Set while writes fail, so a full disk gives one log line, not one a write.
    bool failing = false;

    ~Impl() { close(); }

    void close() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        upsert = remove = nullptr;
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    // Opens the file for writing and reads all of it; on failure nothing is left
    // open and *reason says why.
    OpenResult tryOpen(const std::string& file, std::string* reason) {
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return fail(rc, reason);
        sqlite3_busy_timeout(db, 2000);
        // SQLite quietly opens a write-protected file read-only.
        if (sqlite3_db_readonly(db, "main") == 1) {
            *reason = "the file is read-only";
            close();
            return OpenResult::kUnwritable;
        }
        const char* setup =
            "PRAGMA journal_mode=WAL;"
            "PRAGMA synchronous=NORMAL;"
            "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);";
        if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
            return failOnContent(sqlite3_extended_errcode(db), reason);
        // A file that opens but whose pages are damaged fails here rather than
        // on a read in the middle of the game.
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(check);
        if (rc != SQLITE_ROW) {
            sqlite3_finalize(check);
            return failOnContent(sqlite3_extended_errcode(db), reason);
        }
        const unsigned char* verdict = sqlite3_column_text(check, 0);
        const std::string text = verdict ? reinterpret_cast<const char*>(verdict) : "";
        sqlite3_finalize(check);
        if (text != "ok") {
            *reason = text.empty() ? "integrity check failed" : text;
            close();
            return OpenResult::kDamaged;
        }
        int code = SQLITE_OK;
        values.clear();
        if (!readAll(db, values, &code)) return failOnContent(code, reason);
        if (sqlite3_prepare_v2(db,
                               "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                               -1, &upsert, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db, "DELETE FROM settings WHERE key = ?1", -1, &remove, nullptr) != SQLITE_OK)
            return failOnContent(sqlite3_extended_errcode(db), reason);
        return OpenResult::kOpen;
    }

    // Once the file is open for writing, our own fixed statements fail with a
    // plain SQL error only because of what the file holds: a header SQLite
    // cannot read ("unsupported file format") or a "settings" table that is
    // not ours (another program's file, another layout). Nothing could ever be
    // saved in it, so it counts as damaged: kept beside a fresh store, rather
    // than every later session running without saving.
    OpenResult failOnContent(int code, std::string* reason) {
        const OpenResult result = fail(code, reason);
        if ((code & 0xff) != SQLITE_ERROR) return result;
        *reason = "not a settings store this game can use (" + *reason + ")";
        return OpenResult::kDamaged;
    }

    OpenResult fail(int code, std::string* reason) {
        *reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        close();
        values.clear();
        return classify(code);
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
        path = FileUtils::getInstance()->getWritablePath();
        if (path.empty()) {
            log("Settings store: there is no writable folder; settings will not be saved this session");
            return;
        }
        path += kFileName;
        std::string reason;
        switch (tryOpen(path, &reason)) {
            case OpenResult::kOpen: return;
            case OpenResult::kInUse:
                log("Settings store %s is in use (%s); settings will not be saved this session", path.c_str(),
                    reason.c_str());
                return;
            case OpenResult::kUnwritable:
                values = readWhatIsThere(path);
                log("Settings store %s cannot be written (%s); this session runs on the %zu values read and "
                    "saves nothing, the file is left as it is",
                    path.c_str(), reason.c_str(), values.size());
                return;
            case OpenResult::kDamaged: break;
        }
        log("Settings store %s is damaged (%s); starting a fresh one", path.c_str(), reason.c_str());
        moveAside(path);
        if (tryOpen(path, &reason) == OpenResult::kOpen) return;
        log("Settings store %s cannot be created (%s); settings will not be saved this session", path.c_str(),
            reason.c_str());
    }

    bool read(const char* key, int* value) const {
        if (!key) return false;
        auto it = values.find(key);
        if (it == values.end()) return false;
        *value = it->second;
        return true;
    }

    void change(const char* key, std::optional<int> value) {
        if (!key) return;
        if (value)
            values[key] = *value;
        else
            values.erase(key);
        if (!db) return;
        unsaved[key] = value;
        if (transactionDepth == 0) save();
    }

    // Writes every unsaved change in one transaction; on failure the file keeps
    // what it had and the changes wait for the next write.
    void save() {
        if (!db || unsaved.empty()) return;
        const char* failure = nullptr;
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) failure = "begin";
        for (auto it = unsaved.begin(); !failure && it != unsaved.end(); ++it) {
            sqlite3_stmt* statement = it->second ? upsert : remove;
            sqlite3_bind_text(statement, 1, it->first.c_str(), -1, SQLITE_TRANSIENT);
            if (it->second) sqlite3_bind_int(statement, 2, *it->second);
            if (sqlite3_step(statement) != SQLITE_DONE) failure = it->first.c_str();
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
        }
        if (!failure && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) failure = "commit";
        if (!failure) {
            unsaved.clear();
            if (failing) log("Settings store %s: saving works again", path.c_str());
            failing = false;
            if (gCommitListener) gCommitListener();
            return;
        }
        const std::string why = sqlite3_errmsg(db);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!failing)
            log("Settings store %s: saving failed at %s (%s); the values are kept and tried again with the "
                "next write",
                path.c_str(), failure, why.c_str());
        failing = true;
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
    // A group left open is not written: half of it would be worse than none.
    if (impl_->transactionDepth == 0) impl_->save();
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

void UserDefault::setIntegerForKey(const char* key, int value) { impl_->change(key, value); }

void UserDefault::setBoolForKey(const char* key, bool value) { impl_->change(key, value ? 1 : 0); }

bool UserDefault::hasKey(const char* key) {
    int v = 0;
    return impl_->read(key, &v);
}

void UserDefault::deleteValueForKey(const char* key) { impl_->change(key, std::nullopt); }

void UserDefault::beginTransaction() { ++impl_->transactionDepth; }

void UserDefault::commitTransaction() {
    if (impl_->transactionDepth == 0) return;
    if (--impl_->transactionDepth == 0) impl_->save();
}

void UserDefault::flush() {
    if (!impl_->db) return;
    if (sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK)
        log("Settings store: flush failed: %s", sqlite3_errmsg(impl_->db));
}

std::string UserDefault::getFilePath() const { return impl_->path; }

bool UserDefault::isSaved() const { return impl_->db && impl_->unsaved.empty(); }

void UserDefault::setCommitListener(std::function<void()> listener) { gCommitListener = std::move(listener); }

}  // namespace eng
