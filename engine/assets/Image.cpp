#include "engine/assets/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"

namespace eng {

namespace {
// Pictures larger than this are refused: a corrupt header must not make us
// allocate gigabytes.
constexpr int kMaxSide = 16384;
}  // namespace

Image* Image::create() {
    auto* image = new Image();
    image->autorelease();
    return image;
}

bool Image::initWithImageData(const unsigned char* data, size_t size) {
    width_ = height_ = 0;
    pixels_.clear();
    if (!data || size == 0 || size > size_t(INT32_MAX)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) return false;
    SDL_Surface* decoded = IMG_Load_RW(rw, 1);
    if (!decoded) return false;
    if (decoded->w <= 0 || decoded->h <= 0 || decoded->w > kMaxSide || decoded->h > kMaxSide) {
        SDL_FreeSurface(decoded);
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) return false;
    width_ = rgba->w;
    height_ = rgba->h;
    pixels_.resize(size_t(width_) * height_ * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < height_; ++y)
        std::memcpy(&pixels_[size_t(y) * width_ * 4], static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                    size_t(width_) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool Image::initWithImageFile(const std::string& path) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        width_ = height_ = 0;
        pixels_.clear();
        return false;
    }
    std::string bytes;
    if (!FileUtils::readWholeFile(full, bytes)) return false;
    return initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

bool Image::initWithRawData(const unsigned char* rgba, int width, int height) {
    width_ = height_ = 0;
    pixels_.clear();
    if (!rgba || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    width_ = width;
    height_ = height;
    pixels_.assign(rgba, rgba + size_t(width) * height * 4);
    return true;
}

bool Image::saveToFile(const std::string& path, bool isToRGB) const {
    if (width_ <= 0 || height_ <= 0) {
        log("Image: nothing to save to %s", path.c_str());
        return false;
    }
    SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels_.data()), width_, height_, 32,
                                                           width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!rgba) return false;
    SDL_Surface* out = rgba;
    if (isToRGB) out = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_RGB24, 0);
    bool jpeg = path.size() >= 4 && (SDL_strcasecmp(path.c_str() + path.size() - 4, ".jpg") == 0 ||
                                     (path.size() >= 5 && SDL_strcasecmp(path.c_str() + path.size() - 5, ".jpeg") == 0));
    int rc = -1;
    if (out) rc = jpeg ? IMG_SaveJPG(out, path.c_str(), 90) : IMG_SavePNG(out, path.c_str());
    if (out && out != rgba) SDL_FreeSurface(out);
    SDL_FreeSurface(rgba);
    if (rc != 0) log("Image: cannot save %s (%s)", path.c_str(), SDL_GetError());
    return rc == 0;
}

}  // namespace eng
