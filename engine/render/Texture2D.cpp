/*
 * Moves pictures into SDL textures and rebuilds those when the renderer changes or its device is
 * reset. A texture gets its pixels by one of four routes: uploaded at creation, decoded elsewhere
 * and copied in bands, read from a file at the first draw, or kept in memory and sent by changed
 * rectangle. The routes meet in getNativeTextureForDrawing(), which finishes outstanding work
 * before it hands out the native texture. The current renderer and the set of live textures are
 * shared by the whole file, so that one call can drop all device copies while each object keeps
 * its source.
 */
#include "engine/render/Texture2D.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "engine/assets/BackgroundDecode.h"
#include "engine/assets/Image.h"
#include "engine/base/Log.h"
#include "engine/render/RenderDevice.h"

namespace eng {

namespace {
SDL_Renderer* gRenderer = nullptr;
long gCreations = 0;
long gUploads = 0;

// Never destroyed: a texture released during static destruction must still
// find it.
std::unordered_set<Texture2D*>& liveTextures() {
    static auto& textures = *new std::unordered_set<Texture2D*>();
    return textures;
}
}  // namespace

namespace renderdevice {

void install(SDL_Renderer* renderer) { gRenderer = renderer; }

bool installed() { return gRenderer != nullptr; }

// Device copies made on this renderer go, while paths and kept pixels stay, so a later draw on
// another renderer can rebuild them. gRenderer is cleared only when it is still this one: a
// renderer installed in the meantime stays in use.
void uninstall(SDL_Renderer* renderer) {
    for (Texture2D* t : liveTextures()) t->dropNative(renderer);
    if (gRenderer == renderer) gRenderer = nullptr;
}

// Null drops each copy whoever made it. The renderer stays installed, so the next draw of a
// texture finds no native copy and goes through reload().
void deviceReset() {
    for (Texture2D* t : liveTextures()) t->dropNative(nullptr);
}

}  // namespace renderdevice

Texture2D* Texture2D::createWithImage(Image* image, const std::string& sourcePath) {
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) {
        log("Texture: no picture to make a texture from%s%s", sourcePath.empty() ? "" : ": ", sourcePath.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->width_ = image->getWidth();
    texture->height_ = image->getHeight();
    texture->path_ = sourcePath;
    // Read before the upload and kept in a field, because the image's pixels need not outlive this
    // call.
    texture->opaque_ = image->isOpaque();
    // Pictures from files reload from the file; others keep their pixels.
    if (sourcePath.empty()) texture->pixels_ = image->getData();
    liveTextures().insert(texture);
    ++gCreations;
    // The result is not checked: without a renderer the upload does nothing, and the first draw
    // after one is installed rebuilds from the path or the kept pixels.
    texture->upload(image->getData().data());
    texture->autorelease();
    return texture;
}

// Nothing is uploaded here. The size is fixed now so that layout can use it, and the path is
// copied from the decode so that a later device reset can read the file again.
Texture2D* Texture2D::createPending(int width, int height, std::shared_ptr<BackgroundDecode> decode) {
    if (!decode || width <= 0 || height <= 0) return nullptr;
    auto* texture = new Texture2D();
    texture->width_ = width;
    texture->height_ = height;
    texture->path_ = decode->getPath();
    texture->pending_ = std::move(decode);
    liveTextures().insert(texture);
    ++gCreations;
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createWhenFirstDrawn(int width, int height, const std::string& fullPath) {
    if (fullPath.empty() || width <= 0 || height <= 0) return nullptr;
    auto* texture = new Texture2D();
    texture->width_ = width;
    texture->height_ = height;
    texture->path_ = fullPath;
    // This flag makes reload() leave the file alone; only a draw, or decodeAhead() turning the
    // texture into a pending one, clears it.
    texture->waitingForFirstDraw_ = true;
    liveTextures().insert(texture);
    ++gCreations;
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createBlank(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* texture = new Texture2D();
    texture->width_ = width;
    texture->height_ = height;
    // Zero bytes are transparent black. The casts come before the product so that it is not
    // computed in int. With path_ empty, reload() takes these pixels as the source, which is how
    // the first draw creates the device copy.
    texture->pixels_.assign(size_t(width) * size_t(height) * 4, 0);
    liveTextures().insert(texture);
    ++gCreations;
    texture->autorelease();
    return texture;
}

void Texture2D::loadForFirstDraw() {
    waitingForFirstDraw_ = false;
    Image* image = Image::create();
    image->retain();
    // Unlike a pending texture this has a renderer: an upload that fails now
    // would fail again on every frame.
    if (!takePixels(image, image->initWithImageFile(path_))) reloadFailed_ = true;
    image->release();
}

// Both deferred routes pass through here before touching pixels. On failure reloadFailed_ is set,
// which keeps later draws from trying again; on success the opacity, unknown until the decode, is
// filled in.
bool Texture2D::fitsPixels(Image* image, bool decoded) {
    if (!decoded) {
        reloadFailed_ = true;  // logged by the decoder; draws nothing, like a missing picture
        return false;
    }
    if (image->getWidth() != width_ || image->getHeight() != height_) {
        // Frames were cut from the size its header gave; other pixels would put them in the wrong places.
        log("Texture: %s is %dx%d, its header said %dx%d", path_.c_str(), image->getWidth(), image->getHeight(), width_,
            height_);
        reloadFailed_ = true;
        return false;
    }
    opaque_ = image->isOpaque();
    return true;
}

bool Texture2D::takePixels(Image* image, bool decoded) {
    // The order matters: the pixels are read only after the decode and the size have been
    // accepted, since upload() takes width_ * height_ pixels on trust.
    const bool uploaded = fitsPixels(image, decoded) && upload(image->getData().data());
    image->releaseData();
    return uploaded;
}

// The two states exclude each other: the flag is cleared as pending_ is set, so the next draw
// completes this decode and does not read the file a second time.
bool Texture2D::decodeAhead(std::shared_ptr<BackgroundDecode> decode) {
    if (!waitingForFirstDraw_ || !decode) return false;
    waitingForFirstDraw_ = false;
    pending_ = std::move(decode);
    return true;
}

// With the whole picture as band, uploadStaged() needs at most two rounds: one makes the native
// texture, the next copies all rows. True means only that nothing is outstanding; after a failed
// decode or creation there is still no native texture, which is why reload() checks native_ as
// well.
bool Texture2D::completePending(bool wait) {
    if (pending_ && !wait && !pending_->isDone()) return false;
    if (pending_) takeDecoded();
    while (staged_) uploadStaged(long(width_) * height_);
    return true;
}

Texture2D::PendingStep Texture2D::stepPending(long bandPixels) {
    if (pending_) {
        if (!pending_->isDone()) return PendingStep::Waiting;
        takeDecoded();
    }
    // A decode that failed leaves nothing staged, so it ends as Done too.
    if (!staged_) return PendingStep::Done;
    uploadStaged(bandPixels);
    return staged_ ? PendingStep::Advanced : PendingStep::Done;
}

long Texture2D::nextPendingStepPixels(long bandPixels) const {
    if (pending_ && !pending_->isDone()) return 0;
    const long all = long(width_) * height_;
    if (pending_ || !native_ || nativeOwner_ != gRenderer) return all;
    // Same rounding as uploadStaged(): whole rows, at least one, no more than remain. For a 1000 x
    // 800 picture and a band of 2500 this is 2 rows, 2000 pixels; with 799 rows copied it is the
    // last 1000.
    return std::min(all - long(stagedRows_) * width_, std::max<long>(bandPixels / width_, 1) * width_);
}

void Texture2D::takeDecoded() {
    // Moved out first, so that a decode that turns out unusable leaves the texture no longer
    // pending.
    std::shared_ptr<BackgroundDecode> decode = std::move(pending_);
    pending_.reset();
    Image* image = Image::create();
    if (!fitsPixels(image, image->initWithDecoded(decode->take(), path_))) {
        image->releaseData();
        return;
    }
    staged_ = image;
    stagedRows_ = 0;
}

void Texture2D::uploadStaged(long bandPixels) {
    SDL_Renderer* renderer = gRenderer;
    bool finished = !renderer;  // without a renderer the texture keeps only its size
    if (!finished && (!native_ || nativeOwner_ != renderer)) {
        // Made anew (also after a device reset in the middle): every row again.
        stagedRows_ = 0;
        finished = !createNative(renderer);
        // Creating the texture is a step of its own; rows follow with the next call, unless
        // creation failed and the staged pixels are dropped below.
        if (!finished) return;
    }
    if (!finished) {
        // At least one row, or a band narrower than the picture would never advance: 500 / 1000
        // gives 0, raised to 1. The upper bound keeps the last band inside the picture.
        const int rows = int(std::clamp<long>(bandPixels / width_, 1, height_ - stagedRows_));
        const SDL_Rect band{0, stagedRows_, width_, rows};
        SDL_UpdateTexture(native_, &band, staged_->getData().data() + size_t(stagedRows_) * width_ * 4, width_ * 4);
        ++gUploads;
        stagedRows_ += rows;
        finished = stagedRows_ >= height_;
    }
    if (finished) {
        staged_->releaseData();
        staged_.reset();
    }
}

Texture2D::~Texture2D() {
    dropNative(nullptr);
    liveTextures().erase(this);
}

long Texture2D::creationCount() { return gCreations; }

long Texture2D::uploadCount() { return gUploads; }

// Passing a renderer limits the call to copies made on it; a copy owned by another one is left
// alone.
void Texture2D::dropNative(SDL_Renderer* renderer) {
    if (!native_) return;
    if (renderer && nativeOwner_ != renderer) return;
    SDL_DestroyTexture(native_);
    native_ = nullptr;
    nativeOwner_ = nullptr;
}

bool Texture2D::upload(const uint8_t* rgba) {
    SDL_Renderer* renderer = gRenderer;
    if (!renderer || !rgba || !createNative(renderer)) return false;
    SDL_UpdateTexture(native_, nullptr, rgba, width_ * 4);
    ++gUploads;
    return true;
}

bool Texture2D::createNative(SDL_Renderer* renderer) {
    // The old copy is released first, so on failure native_ is null and not a stale texture.
    dropNative(nullptr);
    native_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width_, height_);
    if (!native_) {
        log("Texture: cannot create %dx%d texture %s (%s)", width_, height_, path_.c_str(), SDL_GetError());
        return false;
    }
    nativeOwner_ = renderer;
    SDL_SetTextureBlendMode(native_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(native_, SDL_ScaleModeLinear);
    return true;
}

bool Texture2D::updateRegion(int x, int y, int w, int h, const uint8_t* rgba) {
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_ || !rgba) return false;
    opaque_ = false;  // not worth a scan: only label pages are updated
    // Without kept pixels the block goes straight to the device. If there is no native texture
    // either, the block is dropped and the call still returns true.
    if (pixels_.empty()) {
        if (native_) {
            SDL_Rect r{x, y, w, h};
            SDL_UpdateTexture(native_, &r, rgba, w * 4);
            ++gUploads;
        }
        return true;
    }
    // The block is tightly packed, w * 4 bytes a row, while the picture's rows are width_ * 4
    // bytes apart, hence the copy row by row.
    for (int row = 0; row < h; ++row)
        std::memcpy(&pixels_[(size_t(y + row) * width_ + x) * 4], rgba + size_t(row) * w * 4, size_t(w) * 4);
    // Uploading here, between the draws of a frame, would make the device
    // finish every queued draw that reads this texture first.
    if (!hasChangesToUpload()) {
        // The first change sets the rectangle outright: merging with the empty one at 0, 0 would
        // stretch it to the top-left corner. Later ones widen it: 10 x 10 blocks at (20, 0) and
        // (50, 20) give 20..60 by 0..30.
        changeLeft_ = x;
        changeTop_ = y;
        changeRight_ = x + w;
        changeBottom_ = y + h;
    } else {
        changeLeft_ = std::min(changeLeft_, x);
        changeTop_ = std::min(changeTop_, y);
        changeRight_ = std::max(changeRight_, x + w);
        changeBottom_ = std::max(changeBottom_, y + h);
    }
    return true;
}

bool Texture2D::growHeight(int height) {
    if (height <= height_) return true;
    if (pixels_.empty() || !path_.empty() || isPending()) return false;
    // Rows are stored one after another and the width is unchanged, so appending zeros leaves the
    // old rows where they were.
    pixels_.resize(size_t(width_) * size_t(height) * 4, 0);
    height_ = height;
    // The device copy has the old size; the next upload makes it anew.
    dropNative(nullptr);
    reloadFailed_ = false;
    // The whole picture is marked changed, so that uploadChanges() does not return early and sends
    // it again at the new height.
    changeLeft_ = changeTop_ = 0;
    changeRight_ = width_;
    changeBottom_ = height_;
    return true;
}

void Texture2D::uploadChanges() {
    if (!hasChangesToUpload()) return;
    const SDL_Rect r{changeLeft_, changeTop_, changeRight_ - changeLeft_, changeBottom_ - changeTop_};
    // Cleared before the upload, whichever way it ends: a full upload later reads all of pixels_,
    // so these changes are not lost.
    changeLeft_ = changeTop_ = changeRight_ = changeBottom_ = 0;
    if (!gRenderer || reloadFailed_) return;  // the first draw on a renderer sends it all
    if (native_ && nativeOwner_ == gRenderer) {
        // The pointer is the rectangle's first pixel inside the full picture and the pitch is the
        // full width. With width 256 and a corner at (10, 2) the offset is (2 * 256 + 10) * 4 =
        // 2088 bytes.
        SDL_UpdateTexture(native_, &r, &pixels_[(size_t(r.y) * width_ + r.x) * 4], width_ * 4);
        ++gUploads;
        return;
    }
    if (!reload()) reloadFailed_ = true;
}

bool Texture2D::reload() {
    if (isPending()) return completePending(true) && native_;
    if (waitingForFirstDraw_) return true;  // nothing to rebuild yet: it loads when drawn
    if (!path_.empty()) {
        Image* image = Image::create();
        image->retain();
        bool ok = image->initWithImageFile(path_);
        if (ok && (image->getWidth() != width_ || image->getHeight() != height_)) {
            log("Texture: %s changed size on reload", path_.c_str());
        }
        if (ok) {
            // Unlike the first load, a reload accepts a new size, and the fields must follow
            // before upload(), which creates the texture and computes the pitch from them.
            width_ = image->getWidth();
            height_ = image->getHeight();
            ok = upload(image->getData().data());
            image->releaseData();
        } else {
            log("Texture: cannot reload %s", path_.c_str());
        }
        image->release();
        return ok;
    }
    if (pixels_.empty()) return false;
    return upload(pixels_.data());
}

// Order matters here. Pending rows and changed rectangles go first, because native_ may already
// exist while holding only part of the picture. A failed rebuild is remembered, so a missing file
// is not read again on every frame.
SDL_Texture* Texture2D::getNativeTextureForDrawing() {
    if (isPending()) completePending(true);
    if (hasChangesToUpload()) uploadChanges();
    if (native_ && nativeOwner_ == gRenderer) return native_;
    if (!gRenderer || reloadFailed_) return nullptr;
    if (waitingForFirstDraw_) {
        loadForFirstDraw();
        return reloadFailed_ ? nullptr : native_;
    }
    // First draw on this renderer (the texture was made before it, or the
    // device was reset): rebuild from the source.
    if (!reload()) reloadFailed_ = true;
    return native_;
}

}  // namespace eng
