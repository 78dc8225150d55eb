#pragma once
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"

namespace eng {

class Image;
class Texture2D;

// Textures by key (the full path for files). The cache holds one reference;
// sprites and frames hold their own, so dropping never pulls a live texture.
class TextureCache {
public:
    static TextureCache* getInstance();
    // Loads once; later calls return the cached texture. Missing or corrupt
    // file: nullptr and a log line.
    Texture2D* addImage(const std::string& fileName);
    Texture2D* addImage(Image* image, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeUnusedTextures();
    void removeAllTextures();
    void removeTextureForKey(const std::string& key);
    size_t getTextureCount() const { return textures_.size(); }
    // Re-creates every native texture (after a device reset).
    void reloadAllTextures();

private:
    TextureCache() = default;
    std::unordered_map<std::string, Texture2D*> textures_;
};

}  // namespace eng
