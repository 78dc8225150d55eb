#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// The picture formats the game ships and downloads. Anything else is refused,
// whatever its file name says.
enum class ImageFormat { Unknown, Png, Jpeg };

// Looks at the first bytes only.
ImageFormat detectImageFormat(const uint8_t* data, size_t size);

// What a decode may cost. Checked against the header before any pixel memory
// is allocated, so a lying header cannot ask for gigabytes.
struct ImageLimits {
    int maxSide = 8192;
    int64_t maxPixels = int64_t(4096) * 4096;  // 64 MB of RGBA
    size_t maxFileBytes = size_t(64) << 20;
};

struct DecodedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // straight alpha, rows top to bottom
    std::string error;          // why it failed (empty on success)
    std::string warning;        // the first complaint of a decode that still succeeded
    bool opaque = false;        // every pixel's alpha is 255
};

// Decodes PNG or JPEG into RGBA8. Touches no global state and logs nothing,
// so it may run on any thread; the caller logs `error` with the file name.
// Every path ends: damaged data is an error (or a warning, for damage the
// libraries repair), never a retry.
bool decodeImage(const uint8_t* data, size_t size, DecodedImage& out, const ImageLimits& limits = {});

// Whether every alpha of RGBA8 pixels is 255 (such a picture is drawn without blending).
bool isOpaque(const std::vector<uint8_t>& rgba);

}  // namespace eng
