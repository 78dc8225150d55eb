#pragma once
#include <memory>
#include <string>

#include "engine/assets/BackgroundJob.h"
#include "engine/assets/ImageDecoder.h"

namespace eng {

// One picture file read and decoded away from the main thread (built with
// CQ_THREADS; without it, at once on the calling thread). The worker touches
// nothing but the file and its task, which it shares with the texture
// waiting for it, so a texture dropped before the decode ends is no problem.
class BackgroundDecode {
public:
    static std::shared_ptr<BackgroundDecode> start(const std::string& fullPath);
    const std::string& getPath() const { return path_; }
    bool isDone() const { return task_->isDone(); }
    // Waits for the decode to end, leaving its result in place.
    void waitUntilDone() { task_->waitUntilDone(); }
    // The decode's result (once): waited for, or done here when no worker
    // has begun it yet.
    DecodedImage take() { return task_->take(); }

private:
    std::string path_;
    std::shared_ptr<BackgroundTask<DecodedImage>> task_;
};

// Width and height from a PNG or JPEG header, without decoding; false when the
// header is not one of those or is damaged.
bool readImageSize(const std::string& fullPath, int* width, int* height);

}  // namespace eng
