/*
 * Turns files, encoded bytes or raw pixels into an RGBA8 picture in memory, and writes such a
 * picture back to disk. Loading a file is a chain: the name is resolved and read, the bytes go
 * through decodeImage, and initWithDecoded takes over the pixels and logs any decode failure. The
 * init methods drop the previous size and pixels before accepting new ones, so a failed load
 * leaves 0 x 0.
 */
#include "engine/assets/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <utility>

#include "engine/assets/FileUtils.h"
#include "engine/assets/ImageDecoder.h"
#include "engine/base/Log.h"

namespace eng {

Image* Image::create() {
    auto* image = new Image();
    image->autorelease();
    return image;
}

bool Image::initWithImageData(const unsigned char* data, size_t size, const std::string& name) {
    DecodedImage decoded;
    // The result is not checked here: a failure leaves its reason in decoded.error, which
    // initWithDecoded tests.
    decodeImage(data, size, decoded);
    return initWithDecoded(std::move(decoded), name.empty() ? "in memory" : name);
}

bool Image::initWithDecoded(DecodedImage&& decoded, const std::string& name) {
    width_ = height_ = 0;
    pixels_.clear();
    opaque_ = false;
    if (!decoded.error.empty() || decoded.width <= 0 || decoded.height <= 0) {
        log("Picture %s cannot be decoded: %s", name.c_str(),
            decoded.error.empty() ? "it has no pixels" : decoded.error.c_str());
        return false;
    }
    if (!decoded.warning.empty()) log("Picture %s is damaged, shown as far as it goes: %s", name.c_str(), decoded.warning.c_str());
    width_ = decoded.width;
    height_ = decoded.height;
    pixels_ = std::move(decoded.rgba);
    opaque_ = decoded.opaque;
    return true;
}

bool Image::initWithImageFile(const std::string& path) {
    width_ = height_ = 0;
    pixels_.clear();
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        log("Picture %s not found", path.c_str());
        return false;
    }
    std::string bytes;
    if (!FileUtils::readWholeFile(full, bytes)) {
        log("Picture %s cannot be read", full.c_str());
        return false;
    }
    return initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), full);
}

void Image::releaseData() {
    width_ = height_ = 0;
    opaque_ = false;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(pixels_);
}

bool Image::initWithRawData(const unsigned char* rgba, int width, int height) {
    width_ = height_ = 0;
    pixels_.clear();
    // Widened to 64 bits before multiplying, as 65536 x 65536 would overflow an int.
    if (!rgba || width <= 0 || height <= 0 || int64_t(width) * height > ImageLimits().maxPixels) return false;
    width_ = width;
    height_ = height;
    pixels_.assign(rgba, rgba + size_t(width) * height * 4);
    opaque_ = eng::isOpaque(pixels_);
    return true;
}

bool Image::saveToFile(const std::string& path, bool isToRGB) const {
    if (width_ <= 0 || height_ <= 0) {
        log("Image: nothing to save to %s", path.c_str());
        return false;
    }
    // The surface borrows pixels_ instead of copying them, so freeing it leaves them alone. The
    // pitch is in bytes: 400 for a row of 100 pixels.
    SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels_.data()), width_, height_, 32,
                                                           width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!rgba) return false;
    SDL_Surface* out = rgba;
    if (isToRGB) out = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_RGB24, 0);
    // The length tests keep the pointer from starting before the string. Any other extension is
    // written as PNG.
    bool jpeg = path.size() >= 4 && (SDL_strcasecmp(path.c_str() + path.size() - 4, ".jpg") == 0 ||
                                     (path.size() >= 5 && SDL_strcasecmp(path.c_str() + path.size() - 5, ".jpeg") == 0));
    int rc = -1;
    if (out) rc = jpeg ? IMG_SaveJPG(out, path.c_str(), 90) : IMG_SavePNG(out, path.c_str());
    // Without conversion out and rgba are the same surface, which must be freed only once.
    if (out && out != rgba) SDL_FreeSurface(out);
    SDL_FreeSurface(rgba);
    if (rc != 0) log("Image: cannot save %s (%s)", path.c_str(), SDL_GetError());
    return rc == 0;
}

}  // namespace eng
