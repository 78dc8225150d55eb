#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "engine/assets/ImageDecoder.h"

namespace eng {

// One picture file read and decoded away from the main thread (built with
// CQ_THREADS; without it, at once on the calling thread). The worker touches
// nothing but the file and this object, which it shares with the texture
// waiting for it, so a texture dropped before the decode ends is no problem.
class BackgroundDecode {
public:
    static std::shared_ptr<BackgroundDecode> start(const std::string& fullPath);
    const std::string& getPath() const { return path_; }
    bool isDone() const;
    // Waits for the decode to end, leaving its result in place.
    void waitUntilDone();
    // Waits for the decode and hands its result over (once).
    DecodedImage take();

private:
    void run();
    std::string path_;
    mutable std::mutex mutex_;
    std::condition_variable doneSignal_;
    bool done_ = false;
    DecodedImage result_;
};

// Width and height from a PNG or JPEG header, without decoding; false when the
// header is not one of those or is damaged.
bool readImageSize(const std::string& fullPath, int* width, int* height);

}  // namespace eng
