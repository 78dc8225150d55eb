#include "engine/assets/BackgroundDecode.h"

#include <cstdio>
#include <utility>


#include "engine/assets/FileUtils.h"

namespace eng {

namespace {

DecodedImage readAndDecode(const std::string& fullPath) {
    DecodedImage decoded;
    std::string bytes;
    if (!FileUtils::readWholeFile(fullPath, bytes)) {
        decoded.error = "the file cannot be read";
    } else {
        decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), decoded);
    }
    return decoded;
}

}  // namespace

std::shared_ptr<BackgroundDecode> BackgroundDecode::start(const std::string& fullPath) {
    auto job = std::make_shared<BackgroundDecode>();
    job->path_ = fullPath;
    // The work holds the job until it has run, so that whoever waits for
    // every decode started (finishAllPictures) still finds one whose texture
    // was dropped meanwhile.
    job->task_ = BackgroundTask<DecodedImage>::start([job] { return readAndDecode(job->path_); });
    return job;
}

bool readImageSize(const std::string& fullPath, int* width, int* height) {
    std::FILE* f = std::fopen(fullPath.c_str(), "rb");
    if (!f) return false;
    uint8_t header[24];
    const size_t n = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    // PNG only: its size sits at a fixed place in the first chunk. Other
    // pictures are decoded where they are asked for.
    if (n < sizeof header || detectImageFormat(header, n) != ImageFormat::Png) return false;
    if (header[12] != 'I' || header[13] != 'H' || header[14] != 'D' || header[15] != 'R') return false;
    // PNG stores numbers with the high byte first: the bytes 0, 0, 4, 0 give 4 * 256 = 1024.
    auto be32 = [&](int at) {
        return (uint32_t(header[at]) << 24) | (uint32_t(header[at + 1]) << 16) | (uint32_t(header[at + 2]) << 8) |
               uint32_t(header[at + 3]);
    };
    const uint32_t w = be32(16), h = be32(20);
    // Checked while still unsigned, so the casts to int below cannot turn negative. The area is
    // computed in 64 bits, since 65536 * 65536 would wrap to 0 in 32. On failure the outputs keep
    // their old values.
    const ImageLimits limits;
    if (w == 0 || h == 0 || w > uint32_t(limits.maxSide) || h > uint32_t(limits.maxSide) ||
        int64_t(w) * h > limits.maxPixels)
        return false;
    *width = int(w);
    *height = int(h);
    return true;
}

}  // namespace eng
