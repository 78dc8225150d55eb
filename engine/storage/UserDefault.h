#pragma once
#include <functional>
#include <memory>
#include <string>

namespace eng {

// The persistent settings store: integers and booleans by key, an SQLite file
// "settings.sqlite" in the writable directory. Each write is committed at once;
// flush() checkpoints to disk. A missing, unreadable or corrupt file is logged,
// moved aside and replaced by an empty store; reads then give the defaults.
class UserDefault {
public:
    static UserDefault* getInstance();
    // Closes the store (the next getInstance opens it again, e.g. in another
    // writable directory).
    static void destroyInstance();

    int getIntegerForKey(const char* key, int defaultValue = 0);
    bool getBoolForKey(const char* key, bool defaultValue = false);
    void setIntegerForKey(const char* key, int value);
    void setBoolForKey(const char* key, bool value);
    bool hasKey(const char* key);
    void deleteValueForKey(const char* key);
    void flush();
    // Full path of the database file.
    std::string getFilePath() const;
    // Runs after every change that reached the file (main thread), so a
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
