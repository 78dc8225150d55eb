#pragma once
// A file layer under SQLite for tests: it wraps the real one and is the
// default while it lives, so the settings store goes through it unchanged.
// It can make writes and opens fail the way a full disk or a folder without
// permission does, and it can call the test just before each write (a process
// killed there leaves the files exactly as they are at that moment).
#include <functional>

namespace test {

class SqliteFileLayer {
public:
    SqliteFileLayer();
    ~SqliteFileLayer();
    SqliteFileLayer(const SqliteFileLayer&) = delete;
    SqliteFileLayer& operator=(const SqliteFileLayer&) = delete;

    // Every write (and truncation) of a database, journal or log file ends with
    // this SQLite error code while it is not 0, e.g. SQLITE_FULL.
    void failWrites(int sqliteError);
    // Opening a database for writing ends with this code while it is not 0
    // (opening it read-only still works), e.g. SQLITE_CANTOPEN or SQLITE_PERM.
    void failWritableOpens(int sqliteError);
    // Called before each write that reaches a file.
    void setBeforeWrite(std::function<void()> hook);
    int writesSeen() const;
};

}  // namespace test
