/*
 * Turns sprite sheet property lists into named frames that share a texture, and keeps them until
 * told to let go. Reading and registering are separate steps: readSheet parses a file into plain
 * data and can run on a worker, while addSpriteFramesWithFile takes that data, finds the texture,
 * builds the frames and files them by name. Sheets are keyed by resolved full path, both while
 * being read and once loaded, so a preload and the later add meet on the same key. The name map
 * holds one reference per name, and the list of names per sheet tells the clean-up which sheets
 * are no longer whole.
 */
#include "engine/assets/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/assets/BackgroundJob.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

namespace eng {

// What a sheet's file says, read apart from the cache (on a worker).
namespace sheetfile {
// Values are in the sheet's own pixels; addSpriteFramesWithFile later converts offset and original
// to design units, but not rect.
struct FrameEntry {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
    std::vector<std::string> aliases;
};
}  // namespace sheetfile
using sheetfile::FrameEntry;

namespace {
SpriteFrameCache* gInstance = nullptr;

// Reads up to n numbers out of "{{1,2},{3,4}}"-style text; false when fewer.
bool parseNumbers(const std::string& text, float* out, int n) {
    // Braces, commas and spaces are just skipped, so "{{1,2},{3,4}}" with n = 4 fills 1, 2, 3, 4.
    // Numbers past n are ignored. When the result is false, out may be partly filled or not set at
    // all, so callers must not use it.
    int found = 0;
    const char* p = text.c_str();
    while (*p && found < n) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            double v = std::strtod(p, &end);
            // A lone sign or dot starts no number and strtod consumes nothing; without this step
            // the loop would stay on that character forever.
            if (end == p) {
                ++p;
                continue;
            }
            out[found++] = float(v);
            p = end;
        } else {
            ++p;
        }
    }
    return found == n;
}

// The target is written only on success, so a failed parse leaves the caller's value as it was.
// The same holds for parsePoint and parseSize.
bool parseRect(const Value& v, Rect* r) {
    float n[4];
    if (!parseNumbers(v.asString(), n, 4)) return false;
    *r = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool parsePoint(const Value& v, Vec2* p) {
    float n[2];
    if (!parseNumbers(v.asString(), n, 2)) return false;
    *p = Vec2(n[0], n[1]);
    return true;
}

bool parseSize(const Value& v, Size* s) {
    float n[2];
    if (!parseNumbers(v.asString(), n, 2)) return false;
    *s = Size(n[0], n[1]);
    return true;
}

// Returns a reference into m, or to the shared null value when the key is missing, so the map must
// outlive the result.
const Value& field(const ValueMap& m, const char* key) {
    auto it = m.find(key);
    return it == m.end() ? Value::Null : it->second;
}

// Keeps the slash so that a file name can be appended directly: "ui/hud.plist" gives "ui/", and
// "hud.plist" gives "".
std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}


// One frame entry in any of the four layouts; false when it lacks a rectangle.
bool readFrame(const ValueMap& d, int format, FrameEntry* f) {
    switch (format) {
        case 0: {
            f->rect = Rect(field(d, "x").asFloat(), field(d, "y").asFloat(), field(d, "width").asFloat(),
                           field(d, "height").asFloat());
            f->offset = Vec2(field(d, "offsetX").asFloat(), field(d, "offsetY").asFloat());
            // The sign is dropped because readSheet treats a size of zero or less as absent: a
            // width of -64 must count as 64, not be replaced by the rectangle's.
            f->original = Size(std::fabs(field(d, "originalWidth").asFloat()),
                               std::fabs(field(d, "originalHeight").asFloat()));
            return f->rect.size.width > 0 && f->rect.size.height > 0;
        }
        case 1:
        case 2: {
            if (!parseRect(field(d, "frame"), &f->rect)) return false;
            // Offset and source size are optional: the parse results are ignored and a frame
            // without them keeps the FrameEntry defaults.
            parsePoint(field(d, "offset"), &f->offset);
            parseSize(field(d, "sourceSize"), &f->original);
            f->rotated = format == 2 && field(d, "rotated").asBool();
            return true;
        }
        case 3: {
            if (!parseRect(field(d, "textureRect"), &f->rect)) return false;
            parsePoint(field(d, "spriteOffset"), &f->offset);
            parseSize(field(d, "spriteSourceSize"), &f->original);
            f->rotated = field(d, "textureRotated").asBool();
            // For example, textureRect {{10,20},{0,0}} with spriteSize {32,16} gives a 32 x 16
            // rectangle at 10,20.
            Size spriteSize;
            // Some packers leave textureRect's size at zero and put it here.
            if (parseSize(field(d, "spriteSize"), &spriteSize) && (f->rect.size.width <= 0 || f->rect.size.height <= 0))
                f->rect.size = spriteSize;
            for (const Value& a : field(d, "aliases").asValueVector()) f->aliases.push_back(a.asString());
            return true;
        }
    }
    return false;
}

}  // namespace

namespace sheetfile {
// A sheet's plist as read from its file, before any frame or texture is made.
struct SheetContents {
    // Empty means the rest can be used; readSheet never logs it, since the text is reported by the
    // thread that adds the sheet.
    std::string problem;  // the log line when the sheet cannot be used
    std::string textureName;
    std::vector<std::pair<std::string, FrameEntry>> frames;
    int skipped = 0;  // frames without a rectangle
};
}  // namespace sheetfile
using sheetfile::SheetContents;

// A sheet being read on a worker thread for a screen about to be built.
struct SpriteFrameCache::SheetReading {
    std::shared_ptr<BackgroundTask<SheetContents>> task;
};

namespace {

// The file's frames in any of the four layouts. Touches nothing shared (the
// path is already resolved), so it runs on a worker as well as here.
SheetContents readSheet(const std::string& full) {
    SheetContents sheet;
    // root has to live until the end of the function: dict, frames and metadata are references
    // into it.
    const Value root = FileUtils::readPlistAt(full, Value::Type::MAP, &sheet.problem);
    if (root.isNull()) return sheet;
    const ValueMap& dict = root.asValueMap();
    const ValueMap& frames = field(dict, "frames").asValueMap();
    if (frames.empty()) {
        sheet.problem = "Sprite sheet " + full + " has no frames";
        return sheet;
    }
    const ValueMap& metadata = field(dict, "metadata").asValueMap();
    const int format = field(metadata, "format").asInt();
    if (format < 0 || format > 3) {
        sheet.problem = "Sprite sheet " + full + " has unknown format " + std::to_string(format);
        return sheet;
    }
    sheet.textureName = field(metadata, "textureFileName").asString();
    if (sheet.textureName.empty()) sheet.textureName = field(metadata, "realTextureFileName").asString();
    sheet.frames.reserve(frames.size());
    for (const auto& [name, entry] : frames) {
        FrameEntry parsed;
        if (!readFrame(entry.asValueMap(), format, &parsed)) {
            ++sheet.skipped;
            continue;
        }
        // Must follow readFrame, which may still have changed the rectangle's size. If either side
        // is missing, the whole original size becomes that of the rectangle, as for an untrimmed
        // picture.
        if (parsed.original.width <= 0 || parsed.original.height <= 0) parsed.original = parsed.rect.size;
        sheet.frames.emplace_back(name, std::move(parsed));
    }
    return sheet;
}

}  // namespace

// Created on first use without a lock, so the first call must not race with another thread.
SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!gInstance) gInstance = new SpriteFrameCache();
    return gInstance;
}

void SpriteFrameCache::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() {
    for (auto& [name, frame] : frames_) frame->release();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, nullptr);
}

void SpriteFrameCache::preloadSpriteSheets(const std::vector<std::string>& plists) {
#if CQ_THREADS
    FileUtils* files = FileUtils::getInstance();
    for (const std::string& plist : plists) {
        std::string full = files->fullPathForFilename(plist);
        // A sheet that is not found, already loaded or already being read is passed over silently;
        // addSpriteFramesWithFile logs the missing one when it is asked for.
        if (full.empty() || framesOfFile_.count(full) || reading_.count(full)) continue;
        auto reading = std::make_shared<SheetReading>();
        // The path is resolved before this point because the search path is shared state. The
        // lambda holds its own copy, so full can be moved into the map below.
        reading->task = BackgroundTask<SheetContents>::start([full] { return readSheet(full); });
        reading_.emplace(std::move(full), std::move(reading));
    }
#else
    // Without threads there is nothing to win: the sheets are read when added.
    (void)plists;
#endif
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(plist);
    if (full.empty()) {
        log("Sprite sheet %s not found", plist.c_str());
        return false;
    }
    // A loaded sheet is left as it is, even when the caller passes a different texture.
    if (framesOfFile_.count(full)) return true;
    SheetContents sheet;
    if (auto reading = reading_.find(full); reading != reading_.end()) {
        sheet = reading->second->task->take();
        // Dropped whether or not the reading succeeded, so another attempt after a failure reads
        // the file afresh.
        reading_.erase(reading);
    } else {
        sheet = readSheet(full);
    }
    if (!sheet.problem.empty()) {
        log("%s", sheet.problem.c_str());
        return false;
    }

    if (!texture) {
        const std::string& textureName = sheet.textureName;
        std::string texturePath;
        if (!textureName.empty()) {
            // For "ui/hud.plist" naming "a.png" the order is "ui/a.png", then "a.png" on the
            // search path, then "ui/hud.png".
            texturePath = directoryOf(full) + textureName;
            if (!files->isFileExist(texturePath)) {
                texturePath = files->fullPathForFilename(textureName);
                // fullPathForFilename returns absolute names unchecked, so existence is tested
                // again here.
                if (!texturePath.empty() && !files->isFileExist(texturePath)) texturePath.clear();
            }
        }
        if (texturePath.empty()) texturePath = full.substr(0, full.rfind('.')) + ".png";
        texture = TextureCache::getInstance()->addImage(texturePath);
        if (!texture) {
            log("Sprite sheet %s: its texture %s is missing or bad", full.c_str(),
                textureName.empty() ? texturePath.c_str() : textureName.c_str());
            return false;
        }
    }

    std::vector<std::string> names;
    // A sheet of the larger art set measures in its own pixels.
    const float scale = texture->getContentScale();
    for (auto& [name, parsed] : sheet.frames) {
        // At scale 2 an original size of 128 x 64 becomes 64 x 32. The rectangle stays undivided
        // because SpriteFrame expects it in texture pixels.
        parsed.original = Size(parsed.original.width / scale, parsed.original.height / scale);
        parsed.offset = Vec2(parsed.offset.x / scale, parsed.offset.y / scale);
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, parsed.rect, parsed.rotated, parsed.offset, parsed.original);
        addSpriteFrame(frame, name);
        names.push_back(name);
        for (const std::string& alias : parsed.aliases) {
            addSpriteFrame(frame, alias);
            names.push_back(alias);
        }
    }
    if (sheet.skipped) log("Sprite sheet %s: %d frames without a rectangle skipped", full.c_str(), sheet.skipped);
    // Recorded only now, so a sheet that failed earlier can be tried again. Aliases are listed
    // too, so losing one of them also marks the sheet as incomplete.
    framesOfFile_[full] = std::move(names);
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    return !full.empty() && framesOfFile_.count(full) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the old frame is released: if the same frame is added again under its name,
    // releasing first could destroy it.
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        it->second->release();
        it->second = frame;
    } else {
        frames_.emplace(name, frame);
    }
}

// The pointer is borrowed: a caller that keeps it must retain it, or removeUnusedSpriteFrames may
// free it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        log("Sprite frame %s not found", name.c_str());
        return nullptr;
    }
    return it->second;
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    bool removedAny = false;
    // A frame under several names (aliases) counts one reference per name.
    std::unordered_map<SpriteFrame*, unsigned> namesPerFrame;
    for (auto& [name, frame] : frames_) ++namesPerFrame[frame];
    for (auto it = frames_.begin(); it != frames_.end();) {
        SpriteFrame* frame = it->second;
        // A frame with one name and two aliases has 3 references when only the cache holds it; an
        // outside holder makes it 4 and it stays. The test is "at most" because each release
        // lowers the count while the tally stays at 3, so the remaining names go as well.
        if (frame->getReferenceCount() <= namesPerFrame[frame]) {
            frame->release();
            it = frames_.erase(it);
            removedAny = true;
        } else {
            ++it;
        }
    }
    if (!removedAny) return;
    // A sheet that lost frames loads again when asked for.
    for (auto it = framesOfFile_.begin(); it != framesOfFile_.end();) {
        bool complete = true;
        for (const auto& n : it->second)
            if (!frames_.count(n)) complete = false;
        if (!complete) {
            // Only the record goes; surviving frames stay available. Loading the sheet again
            // replaces them with new ones, while outside holders keep the old.
            it = framesOfFile_.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    // The maps are emptied before the first release, so code reached from a frame's destruction
    // finds no entry that is about to go. Sheets still being read are not touched.
    auto frames = std::move(frames_);
    frames_.clear();
    framesOfFile_.clear();
    for (auto& [name, frame] : frames) frame->release();
}

}  // namespace eng
