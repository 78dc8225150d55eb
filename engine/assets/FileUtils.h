#pragma once
#include <string>
#include <vector>

#include "engine/assets/Value.h"

namespace eng {

// Finds resources along a search path and owns the writable directory.
// Failures are an empty result plus one log line naming the file and reason.
class FileUtils {
public:
    static FileUtils* getInstance();

    // Directories tried in order for relative names (each ends with '/').
    // Switches the scaled directory (below) off.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    // A second art set drawn `scale` times larger under the same names: the
    // directory goes first on the search path, and pictures found there are
    // drawn at the size of the normal set (Texture2D's content scale).
    // Anything it lacks comes from the normal set. "" switches it off.
    void setScaledDirectory(const std::string& dir, float scale);
    const std::string& getScaledDirectory() const { return scaledDirectory_; }
    // Pixels per design unit of a picture at fullPath: the set's scale inside
    // the scaled directory, 1 elsewhere.
    float contentScaleOf(const std::string& fullPath) const;
    // Absolute names are returned as they are; a relative name that is found
    // nowhere returns "" (no log line).
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    bool isAbsolutePath(const std::string& path) const;
    std::string getStringFromFile(const std::string& name) const;
    // The bytes of the file at `path` as given (no search path, no log line);
    // false when it cannot be opened or read.
    static bool readWholeFile(const std::string& path, std::string& out);
    std::vector<unsigned char> getDataFromFile(const std::string& name) const;
    bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const;
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;
    bool removeFile(const std::string& fullPath) const;
    bool createDirectory(const std::string& fullPath) const;

    // XML property lists; a missing or malformed file gives an empty container.
    ValueMap getValueMapFromFile(const std::string& name) const;
    ValueVector getValueVectorFromFile(const std::string& name) const;
    ValueMap getValueMapFromData(const char* data, size_t size) const;
    // The property list in the file at fullPath when its top level is of the
    // wanted kind (MAP or VECTOR); else a null value and the log line that
    // says why in `problem`. Touches nothing shared, so any thread may read.
    static Value readPlistAt(const std::string& fullPath, Value::Type want, std::string* problem);

    // Ends with '/', created when missing. "" when the user has no home at all:
    // nothing may then be written (logged once).
    std::string getWritablePath() const;
    // "" goes back to the default.
    void setWritablePath(const std::string& path);
    // Desktop default: $XDG_DATA_HOME/claw-quarry/, else ~/.local/share/claw-quarry/
    // with the home from HOME or, without it, from the password database; "" when
    // there is none.
    static std::string defaultWritablePath();

private:
    FileUtils() = default;
    std::vector<std::string> searchPaths_;
    std::string scaledDirectory_;
    float scaledSetScale_ = 1;
    mutable std::string writablePath_;
    mutable bool noWritablePath_ = false;
};

}  // namespace eng
