#include "engine/assets/TextureCache.h"

#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/assets/Image.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

namespace eng {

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
    Image* image = Image::create();
    image->retain();
    Texture2D* texture = nullptr;
    // A picture that does not decode was logged by the decoder with its reason.
    if (image->initWithImageFile(full)) texture = Texture2D::createWithImage(image, full);
    image->release();
    if (!texture) return nullptr;
    texture->setContentScale(files->contentScaleOf(full));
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
