#include "engine/assets/BackgroundDecode.h"

#include <cstdio>
#include <utility>

#if CQ_THREADS
#include <thread>
#endif

#include "engine/assets/FileUtils.h"

namespace eng {

std::shared_ptr<BackgroundDecode> BackgroundDecode::start(const std::string& fullPath) {
    auto job = std::make_shared<BackgroundDecode>();
    job->path_ = fullPath;
#if CQ_THREADS
    // Detached: a process that ends before the decode does must not wait for it.
    std::thread([job] { job->run(); }).detach();
#else
    job->run();
#endif
    return job;
}

void BackgroundDecode::run() {
    DecodedImage decoded;
    std::string bytes;
    if (!FileUtils::readWholeFile(path_, bytes)) {
        decoded.error = "the file cannot be read";
    } else {
        decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), decoded);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    result_ = std::move(decoded);
    done_ = true;
    doneSignal_.notify_all();
}

bool BackgroundDecode::isDone() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_;
}

void BackgroundDecode::waitUntilDone() {
    std::unique_lock<std::mutex> lock(mutex_);
    doneSignal_.wait(lock, [this] { return done_; });
}

DecodedImage BackgroundDecode::take() {
    std::unique_lock<std::mutex> lock(mutex_);
    doneSignal_.wait(lock, [this] { return done_; });
    return std::move(result_);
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
    auto be32 = [&](int at) {
        return (uint32_t(header[at]) << 24) | (uint32_t(header[at + 1]) << 16) | (uint32_t(header[at + 2]) << 8) |
               uint32_t(header[at + 3]);
    };
    const uint32_t w = be32(16), h = be32(20);
    const ImageLimits limits;
    if (w == 0 || h == 0 || w > uint32_t(limits.maxSide) || h > uint32_t(limits.maxSide) ||
        int64_t(w) * h > limits.maxPixels)
        return false;
    *width = int(w);
    *height = int(h);
    return true;
}

}  // namespace eng
