#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

struct DecodedImage;

// Decoded RGBA8 pixels (straight alpha), rows top to bottom.
class Image : public Ref {
public:
    static Image* create();
    // PNG or JPEG, told by content, within ImageLimits. Anything else, or
    // damage, leaves a 0 x 0 image, returns false and logs one line naming
    // `name` (the file or URL) and the reason.
    bool initWithImageData(const unsigned char* data, size_t size, const std::string& name = "");
    bool initWithImageFile(const std::string& path);
    // Takes over pixels decoded elsewhere (a worker thread); logs like the above.
    bool initWithDecoded(DecodedImage&& decoded, const std::string& name);
    bool initWithRawData(const unsigned char* rgba, int width, int height);
    // PNG or JPEG by extension; isToRGB drops the alpha channel.
    bool saveToFile(const std::string& path, bool isToRGB = true) const;
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const std::vector<uint8_t>& getData() const { return pixels_; }
    // Every pixel fully opaque.
    bool isOpaque() const { return opaque_; }
    // Frees the pixels (0 x 0 after): a picture copied into its texture is
    // not kept in memory until the end of the frame.
    void releaseData();

protected:
    Image() = default;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    bool opaque_ = false;
};

}  // namespace eng
