#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

// Decoded RGBA8 pixels (straight alpha), rows top to bottom.
class Image : public Ref {
public:
    static Image* create();
    // PNG, JPEG and the other formats SDL_image knows. Garbage leaves a 0 x 0
    // image and returns false.
    bool initWithImageData(const unsigned char* data, size_t size);
    bool initWithImageFile(const std::string& path);
    bool initWithRawData(const unsigned char* rgba, int width, int height);
    // PNG or JPEG by extension; isToRGB drops the alpha channel.
    bool saveToFile(const std::string& path, bool isToRGB = true) const;
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const std::vector<uint8_t>& getData() const { return pixels_; }

protected:
    Image() = default;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace eng
