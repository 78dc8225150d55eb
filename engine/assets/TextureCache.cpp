#include "engine/assets/TextureCache.h"

#include <algorithm>
#include <chrono>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/assets/BackgroundDecode.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/Image.h"
#include "engine/base/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture2D.h"

namespace eng {

TextureCache::TextureCache() {
#ifdef __GLIBC__
    // Decoded pictures are the process's big allocations, freed right after
    // their upload. glibc raises its mmap threshold after such a free, so the
    // next pictures would come from the heap and stay in the resident set
    // after they are freed; a fixed threshold hands each back at once.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

TextureCache* TextureCache::getInstance() {
    static TextureCache instance;
    return &instance;
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(fileName);
    if (!full.empty()) {
        auto it = textures_.find(full);
        if (it != textures_.end()) return it->second;
    }
    if (full.empty() || !files->isFileExist(full)) {
        log("Picture %s not found", fileName.c_str());
        return nullptr;
    }
    // Without a renderer nothing is drawn, and a texture made now is rebuilt
    // from its file once one is installed: decoding its pixels now would be
    // thrown away. The header gives the size, which is all layout needs.
    if (!renderdevice::installed()) {
        if (Texture2D* sized = addSizedFromHeader(full)) return sized;
    }
    Image* image = Image::create();
    image->retain();
    Texture2D* texture = nullptr;
    // A picture that does not decode was logged by the decoder with its reason.
    if (image->initWithImageFile(full)) texture = Texture2D::createWithImage(image, full);
    image->releaseData();
    image->release();
    if (!texture) return nullptr;
    texture->setContentScale(files->contentScaleOf(full));
    texture->retain();
    textures_[full] = texture;
    return texture;
}

Texture2D* TextureCache::addImageWhenFirstDrawn(const std::string& fileName) {
    FileUtils* files = FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(fileName);
    if (full.empty() || textures_.count(full)) return addImage(fileName);
    if (Texture2D* sized = addSizedFromHeader(full)) return sized;
    return addImage(fileName);  // which says what is wrong
}

Texture2D* TextureCache::addSizedFromHeader(const std::string& full) {
    int width = 0, height = 0;
    if (!readImageSize(full, &width, &height)) return nullptr;
    Texture2D* texture = Texture2D::createWhenFirstDrawn(width, height, full);
    if (!texture) return nullptr;
    texture->setContentScale(FileUtils::getInstance()->contentScaleOf(full));
    texture->retain();
    textures_[full] = texture;
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    Texture2D* texture = Texture2D::createWithImage(image);
    if (!texture) return nullptr;
    texture->retain();
    textures_[key] = texture;
    return texture;
}

void TextureCache::preloadImages(const std::vector<std::string>& fileNames) {
#if CQ_THREADS
    // Pixels decoded without a renderer would never reach a texture.
    if (!renderdevice::installed()) return;
    FileUtils* files = FileUtils::getInstance();
    struct Picture {
        std::string full;
        int width = 0, height = 0;
    };
    std::vector<Picture> pictures;
    for (const std::string& name : fileNames) {
        Picture p;
        p.full = files->fullPathForFilename(name);
        if (p.full.empty()) continue;
        if (auto cached = textures_.find(p.full); cached != textures_.end()) {
            Texture2D* texture = cached->second;
            if (!texture->isWaitingForFirstDraw()) continue;
            std::shared_ptr<BackgroundDecode> decode = BackgroundDecode::start(p.full);
            noteStarted(decode);
            if (texture->decodeAhead(std::move(decode))) pending_.emplace_back(texture);
            continue;
        }
        if (!readImageSize(p.full, &p.width, &p.height)) continue;
        if (std::any_of(pictures.begin(), pictures.end(), [&](const Picture& q) { return q.full == p.full; })) continue;
        pictures.push_back(std::move(p));
    }
    // The biggest first: the longest decode decides when all are in.
    std::stable_sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) {
        return long(a.width) * a.height > long(b.width) * b.height;
    });
    for (const Picture& p : pictures) {
        std::shared_ptr<BackgroundDecode> decode = BackgroundDecode::start(p.full);
        noteStarted(decode);
        Texture2D* texture = Texture2D::createPending(p.width, p.height, std::move(decode));
        if (!texture) continue;
        texture->setContentScale(files->contentScaleOf(p.full));
        texture->retain();
        textures_[p.full] = texture;
        pending_.emplace_back(texture);
    }
#else
    // Without threads there is nothing to win: addImage decodes when asked.
    (void)fileNames;
#endif
}

void TextureCache::uploadFinishedPictures() {
    if (pending_.empty()) return;
    // A few milliseconds of each frame, in steps of bounded cost (copying a
    // band of rows, or making a native texture, which touches all of its
    // pixels), so that the level's sheets arrive over its first frames
    // without making any of them long. A step bigger than what is left of the
    // frame's share waits for a frame of its own.
    constexpr auto kBudget = std::chrono::microseconds(4000);
    constexpr long kBandPixels = 256 * 1024;
    constexpr long kPixelsPerFrame = 6 * kBandPixels;
    const auto start = std::chrono::steady_clock::now();
    long pixels = 0;
    bool full = false;
    size_t kept = 0;
    for (size_t i = 0; i < pending_.size(); ++i) {
        Texture2D* texture = pending_[i].get();
        while (!full) {
            const long step = texture->nextPendingStepPixels(kBandPixels);
            if (step == 0) break;  // still decoding
            if (pixels > 0 && (pixels + step > kPixelsPerFrame || std::chrono::steady_clock::now() - start >= kBudget)) {
                full = true;
                break;
            }
            pixels += step;
            if (texture->stepPending(kBandPixels) != Texture2D::PendingStep::Advanced) break;
        }
        if (texture->isPending()) pending_[kept++] = pending_[i];
    }
    pending_.resize(kept);
}

bool TextureCache::hasPicturesInFlight() const {
    for (const RefPtr<Texture2D>& texture : pending_)
        if (texture->isPending()) return true;
    return false;
}

void TextureCache::noteStarted(const std::shared_ptr<BackgroundDecode>& decode) {
    std::erase_if(started_, [](const std::weak_ptr<BackgroundDecode>& d) { return d.expired(); });
    started_.push_back(decode);
}

void TextureCache::finishAllPictures() {
    for (RefPtr<Texture2D>& texture : pending_) texture->completePending(true);
    pending_.clear();
    for (const std::weak_ptr<BackgroundDecode>& started : started_)
        if (std::shared_ptr<BackgroundDecode> decode = started.lock()) decode->waitUntilDone();
    started_.clear();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    // Callers often ask by the name they loaded with, not the full path.
    std::string full = FileUtils::getInstance()->fullPathForFilename(key);
    if (full.empty()) return nullptr;
    it = textures_.find(full);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    // Live sprites keep their own references, so nothing they show disappears.
    std::vector<Texture2D*> all;
    for (auto& [key, t] : textures_) all.push_back(t);
    textures_.clear();
    pending_.clear();  // a decode still running finishes on its own, unused
    for (Texture2D* t : all) t->release();
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        std::string full = FileUtils::getInstance()->fullPathForFilename(key);
        it = textures_.find(full);
        if (it == textures_.end()) return;
    }
    Texture2D* t = it->second;
    textures_.erase(it);
    t->release();
}

void TextureCache::reloadAllTextures() {
    for (auto& [key, t] : textures_) t->reload();
}

}  // namespace eng
