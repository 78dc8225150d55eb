#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class SpriteFrame;
class Texture2D;

// Frames by name from property-list sheets (formats 0 to 3; the texture named
// in the metadata is looked for next to the plist, else the plist's name with
// .png). A sheet already loaded is not read again.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();
    // False (and a log line) when the plist or its texture is missing or bad.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Starts reading these sheets on worker threads (a screen about to be
    // built asks for its sheets all at once); addSpriteFramesWithFile then
    // takes what was read, waiting for it if need be, and makes the frames.
    // Sheets already loaded or not found are left to addSpriteFramesWithFile.
    void preloadSpriteSheets(const std::vector<std::string>& plists);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // nullptr and a log line naming the frame when unknown.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // nullptr without a log line (for callers that probe).
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t getFrameCount() const { return frames_.size(); }

private:
    struct SheetReading;
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    std::unordered_map<std::string, SpriteFrame*> frames_;
    std::unordered_map<std::string, std::vector<std::string>> framesOfFile_;
    std::unordered_map<std::string, std::shared_ptr<SheetReading>> reading_;
};

}  // namespace eng
