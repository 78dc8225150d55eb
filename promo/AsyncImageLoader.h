#pragma once
#include <string>

#include "engine/base/Ref.h"

namespace eng {
class FileUtils;
class HttpClient;
class HttpResponse;
class Image;
class Texture2D;
}  // namespace eng

// Fetches one remote picture (a house advertisement, an app's icon) without
// blocking the game and hands it to a member call-back of its target as a
// texture of the texture cache, keyed by the picture's file name (the part of
// the URL after its last '/' or '\').
//
// A file of that name in the writable directory gates a look-up in the texture
// cache: with both, the texture is handed over before loadImageWithUrl
// returns; otherwise the picture is downloaded (preload is called first).
// Nothing is ever read from or written to that file by the download.
//
// Lifetime: while its download is pending the loader is kept alive by the
// request and keeps its target alive, so a completion never reaches a freed
// loader or target; both are let go once the completion has run. A reply that
// arrives after the scene tag changed, a failed download and a body that is
// no picture call no finish call-back (a picture that does not decode calls
// failure when one was given). One loader serves one picture. Main thread only.
class AsyncImageLoader : public eng::Ref {
public:
    using PreloadCallback = void (eng::Ref::*)();
    using FinishCallback = void (eng::Ref::*)(eng::Texture2D* texture);
    using FailureCallback = void (eng::Ref::*)();

    // Autoreleased like every engine object; a pending download keeps it alive.
    static AsyncImageLoader* create();

    void loadImageWithUrl(eng::Ref* target, const std::string& url, PreloadCallback preload,
                          FinishCallback finish, FailureCallback failure);
    // The same with the target's own member functions.
    template <class T>
    void loadImageWithUrl(T* target, const std::string& url, void (T::*preload)(),
                          void (T::*finish)(eng::Texture2D*), void (T::*failure)() = nullptr) {
        loadImageWithUrl(target, url, static_cast<PreloadCallback>(preload),
                         static_cast<FinishCallback>(finish),
                         failure ? static_cast<FailureCallback>(failure) : nullptr);
    }
    // The download step: logs "start download img", calls preload, sends the GET.
    void loadImage(eng::Ref* target, const std::string& url, PreloadCallback preload,
                   FinishCallback finish, FailureCallback failure);
    void onHttpRequestCompleted(eng::HttpClient* client, eng::HttpResponse* response);

    // The cache path of fileName when a file exists there, else "".
    std::string findImageInDiskCache(const std::string& fileName) const;
    // Writes the picture to the cache path of the URL's file name (RGB);
    // false for a file name that cannot be a cache file (see below).
    bool saveImageToDiskCache(eng::Image* image, const std::string& url) const;
    // The writable directory followed by fileName; "" when fileName cannot be
    // a file of that directory (isCacheFileName is false).
    std::string getDataPathWithFileName(const std::string& fileName) const;

    // The part after the last '/' or '\'; the whole URL when it has neither.
    static std::string fileNameOfUrl(const std::string& url);
    // False for a name that, percent-decoded, is empty, "." or "..", or holds
    // a NUL, '/' or '\': such a name must never be joined to a directory.
    static bool isCacheFileName(const std::string& fileName);

protected:
    AsyncImageLoader();

private:
    void deliver(eng::Texture2D* texture);

    eng::FileUtils* fileUtils = nullptr;
    FinishCallback finishCallback = nullptr;
    PreloadCallback preloadCallback = nullptr;
    FailureCallback failureCallback = nullptr;
    eng::Ref* target = nullptr;
    // Held only while a download is pending.
    eng::RefPtr<eng::Ref> pendingTarget;
};
