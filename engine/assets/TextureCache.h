#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class BackgroundDecode;
class Image;
class Texture2D;

// Textures by key (the full path for files). The cache holds one reference;
// sprites and frames hold their own, so dropping never pulls a live texture.
class TextureCache {
public:
    static TextureCache* getInstance();
    // Loads once; later calls return the cached texture. Missing or corrupt
    // file: nullptr and a log line. Without a renderer a PNG is only sized
    // from its header (as addImageWhenFirstDrawn): its pixels could not be
    // drawn, and the texture reads them once it is drawn on a renderer.
    Texture2D* addImage(const std::string& fileName);
    Texture2D* addImage(Image* image, const std::string& key);
    // Like addImage, but a PNG is only read and decoded when its texture is
    // first drawn; until then the texture has the size of the file's header
    // and holds no pixels. A file that is not a PNG is decoded at once.
    Texture2D* addImageWhenFirstDrawn(const std::string& fileName);
    Texture2D* getTextureForKey(const std::string& key) const;
    // Starts decoding these PNG files on worker threads (a screen about to be
    // built asks for its pictures all at once); addImage then returns their
    // textures at once, and the pixels follow (uploadFinishedPictures, or the
    // first draw). A texture waiting for its first draw starts its decode
    // too. Other files already cached, missing or not PNG are left to addImage.
    // Without a renderer it does nothing (see addImage).
    void preloadImages(const std::vector<std::string>& fileNames);
    // Moves the pixels of finished decodes into their textures for a few
    // milliseconds (main thread, once a frame, before drawing).
    void uploadFinishedPictures();
    // Some preloaded picture is not fully in its texture yet.
    bool hasPicturesInFlight() const;
    // Waits for every decode still running, also those whose texture was
    // dropped meanwhile (a screenshot, tests, benchmarks that count work).
    void finishAllPictures();
    void removeUnusedTextures();
    void removeAllTextures();
    void removeTextureForKey(const std::string& key);
    size_t getTextureCount() const { return textures_.size(); }
    // Re-creates every native texture (after a device reset).
    void reloadAllTextures();

private:
    TextureCache();
    std::unordered_map<std::string, Texture2D*> textures_;
    std::vector<RefPtr<Texture2D>> pending_;
    // Every decode started and maybe still running; weak, so that a dropped
    // texture's decode frees its pixels when it ends.
    std::vector<std::weak_ptr<BackgroundDecode>> started_;
    void noteStarted(const std::shared_ptr<BackgroundDecode>& decode);
    // A texture of the size in the PNG's header, read when first drawn;
    // nullptr when the header cannot be read.
    Texture2D* addSizedFromHeader(const std::string& fullPath);
};

}  // namespace eng
