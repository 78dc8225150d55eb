/*
 * Resolves file names against an ordered list of search folders, reads and writes whole files, and
 * turns property lists into values. The named readers go through fullPathForFilename and then
 * readWholeFile, while the writers take full paths as given. Failures come back as false or an
 * empty value rather than as exceptions from the file system calls. The one shared instance holds
 * the search list, the scaled art folder at its head, and the writable folder, which is worked out
 * on first use.
 */
#include "engine/assets/FileUtils.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

#include "engine/assets/PlistReader.h"
#include "engine/base/Log.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

// An empty path stays empty: a slash added to it would name the root folder, and callers test for
// empty to mean "none".
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

// Uses no instance state, so background decoding can call it from a worker. When the file can't be
// opened, out keeps its old content; after a read error it holds the part read so far.
bool FileUtils::readWholeFile(const std::string& path, std::string& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    // fread gives 0 both at the end of the file and on an error; only ferror tells them apart.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

namespace {

}  // namespace

std::string FileUtils::defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored, as it would depend on the current folder.
    if (xdg && *xdg == '/') return withSlash(xdg) + "claw-quarry/";
    std::string home;
    if (const char* variable = std::getenv("HOME"); variable && *variable == '/') home = variable;
    // A service or a bare container may run without either variable: the
    // password database still knows the user's home. Never a shared folder
    // such as /tmp, where anyone could replace the player's save.
    if (home.empty())
        if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && user->pw_dir[0] == '/') home = user->pw_dir;
    if (home.empty()) return "";
    return withSlash(home) + ".local/share/claw-quarry/";
}

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

// Call this before setScaledDirectory: the list is rebuilt from nothing, so a scaled folder set
// earlier is dropped from it.
void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    // A new path is a new start: the larger art set, if any, is asked for again.
    scaledDirectory_.clear();
    scaledSetScale_ = 1;
    searchPaths_.clear();
    for (const auto& p : paths) addSearchPath(p);
}

void FileUtils::addSearchPath(const std::string& path) {
    if (path.empty()) return;
    searchPaths_.push_back(withSlash(path));
}

bool FileUtils::isAbsolutePath(const std::string& path) const {
    return !path.empty() && path[0] == '/';
}

// The first folder holding the name wins: with "hd/" before "art/", a picture in both comes from
// "hd/". An absolute name is returned without checking that it exists. The current folder is tried
// only when no search path is set.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (isAbsolutePath(name)) return name;
    for (const auto& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) return candidate;
    }
    if (searchPaths_.empty() && isRegularFile(name)) return name;
    return "";
}

// Takes the previous scaled folder out before putting the new one in front, so at most one is in
// force. An empty dir just switches the set off, and a scale of 0 or less counts as 1.
void FileUtils::setScaledDirectory(const std::string& dir, float scale) {
    if (!scaledDirectory_.empty()) {
        auto it = std::find(searchPaths_.begin(), searchPaths_.end(), scaledDirectory_);
        if (it != searchPaths_.end()) searchPaths_.erase(it);
    }
    scaledDirectory_ = dir;
    if (!scaledDirectory_.empty() && scaledDirectory_.back() != '/') scaledDirectory_ += '/';
    scaledSetScale_ = scale > 0 ? scale : 1;
    if (!scaledDirectory_.empty()) searchPaths_.insert(searchPaths_.begin(), scaledDirectory_);
}

// A prefix test on the full path: with "hd/" at scale 2, "hd/a.png" gives 2 and "art/a.png" gives
// 1. The closing slash keeps "hdx/a.png" from matching.
float FileUtils::contentScaleOf(const std::string& fullPath) const {
    if (scaledDirectory_.empty() || fullPath.compare(0, scaledDirectory_.size(), scaledDirectory_) != 0) return 1;
    return scaledSetScale_;
}

bool FileUtils::isFileExist(const std::string& name) const {
    // A relative name is only ever resolved to a regular file.
    return isAbsolutePath(name) ? isRegularFile(name) : !fullPathForFilename(name).empty();
}

// An empty result can mean an empty file or a failure; only the log tells which.
std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string full = fullPathForFilename(name);
    std::string out;
    if (full.empty()) {
        log("File %s not found", name.c_str());
        return out;
    }
    if (!readWholeFile(full, out)) {
        log("File %s could not be read", full.c_str());
        // Drops what was read before the error, so no caller works on half a file.
        out.clear();
    }
    return out;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name) const {
    std::string text = getStringFromFile(name);
    return std::vector<unsigned char>(text.begin(), text.end());
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const {
    return writeStringToFile(std::string(data.begin(), data.end()), fullPath);
}

// The target's folder must already exist. On failure the partial file is removed and the old
// target stays as it was.
bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    // Write beside the target and rename, so a crash never leaves half a file
    // where a whole one was.
    std::string temp = fullPath + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        log("File %s could not be written", fullPath.c_str());
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose comes first in the test so that it runs even after a short write. It also flushes
    // buffered bytes, so a full disk may show up only here.
    ok = (std::fclose(f) == 0) && ok;
    std::error_code ec;
    if (ok) fs::rename(temp, fullPath, ec);
    if (!ok || ec) {
        fs::remove(temp, ec);
        log("File %s could not be written", fullPath.c_str());
        return false;
    }
    return true;
}

// Also false when there was nothing to remove.
bool FileUtils::removeFile(const std::string& fullPath) const {
    std::error_code ec;
    return fs::remove(fullPath, ec) && !ec;
}

bool FileUtils::createDirectory(const std::string& fullPath) const {
    std::error_code ec;
    fs::create_directories(fullPath, ec);
    // create_directories returns false for a folder that already exists, so success is judged by
    // what is there now.
    return fs::is_directory(fullPath, ec);
}

// Logs nothing itself: the reason goes to problem, which must not be null, and the caller decides
// what to do with it.
Value FileUtils::readPlistAt(const std::string& fullPath, Value::Type want, std::string* problem) {
    std::string text;
    if (!readWholeFile(fullPath, text)) {
        *problem = "Property list " + fullPath + " could not be read";
        return {};
    }
    std::string reason;
    Value v = parsePlist(text.data(), text.size(), &reason);
    if (v.isNull()) {
        *problem = "Property list " + fullPath + " is malformed: " + reason;
        return {};
    }
    if (v.getType() != want) {
        *problem = "Property list " + fullPath + " holds no " + (want == Value::Type::MAP ? "dictionary" : "array");
        return {};
    }
    return v;
}

namespace {

// The property list in the named file when its top level is of the wanted
// kind; a null value, logged, otherwise.
Value readPlistFile(const FileUtils& files, const std::string& name, Value::Type want) {
    std::string full = files.fullPathForFilename(name);
    if (full.empty()) {
        log("Property list %s not found", name.c_str());
        return {};
    }
    std::string problem;
    Value v = FileUtils::readPlistAt(full, want, &problem);
    if (v.isNull()) log("%s", problem.c_str());
    return v;
}

}  // namespace

ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    Value v = readPlistFile(*this, name, Value::Type::MAP);
    if (v.isNull()) return {};
    // The value is a local about to go, so its map can be moved out.
    return std::move(v.asValueMap());
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& name) const {
    Value v = readPlistFile(*this, name, Value::Type::VECTOR);
    if (v.isNull()) return {};
    return std::move(v.asValueVector());
}

ValueMap FileUtils::getValueMapFromData(const char* data, size_t size) const {
    std::string reason;
    Value v = parsePlist(data, size, &reason);
    if (v.isNull()) {
        log("Property list data is malformed: %s", reason.c_str());
        return {};
    }
    if (v.getType() != Value::Type::MAP) {
        log("Property list data holds no dictionary");
        return {};
    }
    return std::move(v.asValueMap());
}

// The default is looked up once; noWritablePath_ remembers a failed lookup, so the message is
// logged only once.
std::string FileUtils::getWritablePath() const {
    if (writablePath_.empty()) {
        if (noWritablePath_) return "";
        writablePath_ = defaultWritablePath();
        if (writablePath_.empty()) {
            noWritablePath_ = true;
            log("No home folder for this user (and neither XDG_DATA_HOME nor HOME is set): nothing will be "
                "saved this session");
            return "";
        }
    }
    std::error_code ec;
    // Checked on each call, so a folder deleted while running is made again. If that fails the
    // path is still returned, and later writes report their own failure.
    if (!fs::is_directory(writablePath_, ec)) {
        fs::create_directories(writablePath_, ec);
        if (ec) log("Writable directory %s could not be created: %s", writablePath_.c_str(), ec.message().c_str());
    }
    return writablePath_;
}

// Clears the remembered failure. An empty path makes the next getWritablePath look up the default
// again.
void FileUtils::setWritablePath(const std::string& path) {
    noWritablePath_ = false;
    writablePath_ = withSlash(path);
}

}  // namespace eng
