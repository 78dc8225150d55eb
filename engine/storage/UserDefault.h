#pragma once
#include <functional>
#include <memory>
#include <string>

namespace eng {

// The persistent settings store: integers and booleans by key, an SQLite file
// "settings.sqlite" in the writable directory.
//
// Every value is kept in memory and every write goes to the file at once (one
// SQLite transaction); flush() checkpoints to disk. Writes between
// beginTransaction() and the matching commitTransaction() reach the file
// together or not at all: a process killed in between leaves the file as it
// was before the group.
//
// Opening: a file SQLite finds damaged (not a database, malformed) is logged,
// moved aside and replaced by an empty store. Any other failure (no room, no
// permission, a read-only disk, another copy of the game holding it) leaves the
// file exactly as it is: the session runs on what could be read (or the
// defaults) and writes nothing, and one log line says so. A write that fails
// later (the disk fills up) keeps its value in memory, so the game goes on with
// it, and is tried again with the next write; the file keeps its other values.
class UserDefault {
public:
    static UserDefault* getInstance();
    // Closes the store (the next getInstance opens it again, e.g. in another
    // writable directory). Unsaved values get one last try.
    static void destroyInstance();

    int getIntegerForKey(const char* key, int defaultValue = 0);
    bool getBoolForKey(const char* key, bool defaultValue = false);
    void setIntegerForKey(const char* key, int value);
    void setBoolForKey(const char* key, bool value);
    bool hasKey(const char* key);
    void deleteValueForKey(const char* key);
    void flush();

    // Groups the writes up to the matching commit into one. Pairs may nest; the
    // outermost commit writes the group.
    void beginTransaction();
    void commitTransaction();
    // beginTransaction for as long as it lives.
    class Transaction {
    public:
        explicit Transaction(UserDefault* store) : store_(store) { store_->beginTransaction(); }
        ~Transaction() { store_->commitTransaction(); }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        UserDefault* store_;
    };

    // Full path of the database file.
    std::string getFilePath() const;
    // False when this session cannot save (the file could not be opened for
    // writing) or when a write is waiting to be tried again.
    bool isSaved() const;
    // Runs after every commit that reached the file (main thread), so a
    // platform whose files live in memory can copy them to lasting storage.
    // An empty function removes it.
    static void setCommitListener(std::function<void()> listener);

private:
    UserDefault();
    ~UserDefault();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
