#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class BackgroundDecode;
class Image;

// A picture on the GPU (or in the software renderer), straight alpha. It keeps
// enough to re-create itself after a device reset: the file path or the image.
class Texture2D : public Ref {
public:
    // Without a renderer (tests without a backend) the texture keeps only its
    // size; drawing it is a no-op.
    static Texture2D* createWithImage(Image* image, const std::string& sourcePath = "");
    // A texture of a known size whose pixels are still being decoded; they
    // arrive with stepPending() (the texture cache calls it each frame), at
    // the latest when the texture is first drawn.
    static Texture2D* createPending(int width, int height, std::shared_ptr<BackgroundDecode> decode);
    // A transparent texture whose pixels are kept in memory and changed there
    // (label pages); changes reach the device with uploadChanges().
    static Texture2D* createBlank(int width, int height);
    // Not all of its pixels are in the native texture yet: drawing it now
    // would show a part of the picture, so a draw completes it first.
    bool isPending() const { return pending_ != nullptr || staged_ != nullptr; }
    // A picture file of a known size that is read and decoded only when it is
    // first drawn: for big pictures that most visits to a screen never show.
    // A file that then does not decode logs one line and draws nothing.
    static Texture2D* createWhenFirstDrawn(int width, int height, const std::string& fullPath);
    // Still waiting for its first draw (createWhenFirstDrawn).
    bool isWaitingForFirstDraw() const { return waitingForFirstDraw_; }
    // A texture waiting for its first draw that will soon be needed takes a
    // decode started on a worker and becomes pending; false for any other.
    bool decodeAhead(std::shared_ptr<BackgroundDecode> decode);
    // Every pixel fully opaque: sprites draw it without blending, which is
    // the same picture for much less work where there is no GPU.
    bool isOpaque() const { return opaque_; }
    // Takes the decoded pixels (waiting for them when `wait`); true when the
    // texture is no longer pending. A failed decode logs one line and leaves a
    // texture that draws nothing.
    bool completePending(bool wait);
    enum class PendingStep { Waiting, Advanced, Done };
    // One bounded piece of the work completePending does at once, so that a
    // big picture spreads over frames: Waiting while the decode runs; then
    // the native texture is made (one step), then its rows are copied in
    // bands of about `bandPixels` (a step each). Done when no longer pending.
    PendingStep stepPending(long bandPixels);
    // The pixels the next step would touch (making the texture touches all),
    // for a caller sharing out a frame's work; 0 while the decode runs.
    long nextPendingStepPixels(long bandPixels) const;
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // In design units: pixels / content scale.
    Size getContentSize() const { return Size(float(width_) / contentScale_, float(height_) / contentScale_); }
    // Pixels per design unit: 2 for a picture of the double-size art set.
    float getContentScale() const { return contentScale_; }
    void setContentScale(float scale) { contentScale_ = scale > 0 ? scale : 1; }
    const std::string& getPath() const { return path_; }
    SDL_Texture* getNativeTexture() const { return native_; }
    // The native texture for the current renderer, rebuilt from the source
    // when the renderer is new or was reset; nullptr without a renderer.
    SDL_Texture* getNativeTextureForDrawing();
    // Frees the native texture if it was made on renderer (any when nullptr).
    void dropNative(SDL_Renderer* renderer);
    // Replaces a w x h block of pixels at (x, y), top-left origin (label pages).
    // A texture that keeps its pixels sends the block to the device later, with
    // the other changes of the frame, in uploadChanges().
    bool updateRegion(int x, int y, int w, int h, const uint8_t* rgba);
    // Makes a texture that keeps its pixels taller; the old rows keep their
    // place (top-left origin) and the new ones are transparent.
    bool growHeight(int height);
    // Sends every change since the last upload to the device in one call: the
    // rectangle around them, or the whole texture when it has no device copy
    // yet. Drawing a changed texture does it at the latest.
    void uploadChanges();
    bool hasChangesToUpload() const { return changeRight_ > changeLeft_; }
    // Rebuilds the native texture from its source (device reset).
    bool reload();
    // Number of textures created since start; tests count label re-renders.
    static long creationCount();
    // Pixel transfers to the device since start (whole textures and changed
    // rectangles); tests and benchmarks count them.
    static long uploadCount();

protected:
    Texture2D() = default;
    ~Texture2D() override;
    bool upload(const uint8_t* rgba);
    bool createNative(SDL_Renderer* renderer);
    void takeDecoded();
    void uploadStaged(long bandPixels);
    void loadForFirstDraw();
    // Whether a picture decoded for this texture's known size can be used
    // (logged and marked failed when it did not decode or has another size).
    bool fitsPixels(Image* image, bool decoded);
    // Uploads a picture decoded for this texture's known size (false when it
    // did not decode, has another size or did not upload); frees its pixels.
    bool takePixels(Image* image, bool decoded);
    SDL_Texture* native_ = nullptr;
    SDL_Renderer* nativeOwner_ = nullptr;
    int width_ = 0, height_ = 0;
    float contentScale_ = 1;
    std::string path_;
    std::vector<uint8_t> pixels_;  // the source when there is no file
    std::shared_ptr<BackgroundDecode> pending_;
    // Decoded pixels on their way into the native texture, rows before
    // stagedRows_ copied.
    RefPtr<Image> staged_;
    int stagedRows_ = 0;
    bool reloadFailed_ = false;
    bool waitingForFirstDraw_ = false;
    // The rectangle changed since the last upload; empty when right <= left.
    int changeLeft_ = 0, changeTop_ = 0, changeRight_ = 0, changeBottom_ = 0;
    bool opaque_ = false;
};

}  // namespace eng
