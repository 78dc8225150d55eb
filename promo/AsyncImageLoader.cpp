/*
 * Downloads a picture over HTTP, makes a texture of it and hands that to a member function of the
 * requester, or hands over a texture that is already cached. A call enters at loadImageWithUrl,
 * which reaches deliver at once or goes on to loadImage; the reply then comes through
 * onHttpRequestCompleted, which ends in deliver too. Both ways use the URL's file name as the
 * texture key, so a change to fileNameOfUrl changes which pictures count as the same. Each load
 * overwrites the stored target and call-backs, so a loader can have one load in progress at a
 * time.
 */
#include "promo/AsyncImageLoader.h"

#include "app/GlobalConfig.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/Image.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Texture2D.h"

namespace {

// -1 marks a character that is no hex digit, so that percentDecoded can tell a broken escape from
// the value 0.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes in a single pass: in "%2F" the digits give 2 * 16 + 15 = 47, which is '/'. An escape
// that is cut short or has a non-hex digit is copied unchanged, so "100%" stays "100%".
std::string percentDecoded(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace

AsyncImageLoader::AsyncImageLoader() : fileUtils(eng::FileUtils::getInstance()) {}

AsyncImageLoader* AsyncImageLoader::create() {
    auto* loader = new AsyncImageLoader();
    loader->autorelease();
    return loader;
}

// A query stays part of the name: "a/icon.png?v=2" gives "icon.png?v=2". A URL ending in '/' gives
// an empty name, which isCacheFileName refuses.
std::string AsyncImageLoader::fileNameOfUrl(const std::string& url) {
    const size_t cut = url.find_last_of("/\\");
    return cut == std::string::npos ? url : url.substr(cut + 1);
}

bool AsyncImageLoader::isCacheFileName(const std::string& fileName) {
    // Decoded too: whoever turns the name into a path later may decode it.
    for (const std::string& name : {fileName, percentDecoded(fileName)}) {
        if (name.empty() || name == "." || name == "..") return false;
        // The length 3 keeps the NUL in the search set; built from the bare literal, the string
        // would end before it.
        if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) return false;
    }
    return true;
}

std::string AsyncImageLoader::getDataPathWithFileName(const std::string& fileName) const {
    if (!isCacheFileName(fileName)) return {};
    // Plain concatenation, so writablePath has to end in a separator.
    return GlobalConfig::getInstance()->writablePath + fileName;
}

std::string AsyncImageLoader::findImageInDiskCache(const std::string& fileName) const {
    const std::string path = getDataPathWithFileName(fileName);
    if (path.empty() || !fileUtils->isFileExist(path)) return {};
    return path;
}

bool AsyncImageLoader::saveImageToDiskCache(eng::Image* image, const std::string& url) const {
    const std::string path = getDataPathWithFileName(fileNameOfUrl(url));
    if (path.empty() || !image) {
        eng::log("image cache: refused to save '%s' (no usable file name)", url.c_str());
        return false;
    }
    eng::log("cached filepath :%s", path.c_str());
    return image->saveToFile(path, true);
}

void AsyncImageLoader::loadImageWithUrl(eng::Ref* owner, const std::string& url,
                                        PreloadCallback preload, FinishCallback finish,
                                        FailureCallback failure) {
    // Stored before the look-up because deliver reads the members. With a cached texture preload
    // is skipped and finish runs inside this call, so the caller must have everything that finish
    // touches ready beforehand.
    finishCallback = finish;
    preloadCallback = preload;
    failureCallback = failure;
    target = owner;
    const std::string fileName = fileNameOfUrl(url);
    if (!findImageInDiskCache(fileName).empty()) {
        if (eng::Texture2D* texture = eng::TextureCache::getInstance()->getTextureForKey(fileName)) {
            eng::log("load cached success!");
            deliver(texture);
            return;
        }
    }
    loadImage(owner, url, preload, finish, failure);
}

void AsyncImageLoader::loadImage(eng::Ref* owner, const std::string& url, PreloadCallback preload,
                                 FinishCallback finish, FailureCallback failure) {
    finishCallback = finish;
    preloadCallback = preload;
    failureCallback = failure;
    target = owner;
    eng::log("start download img");
    if (target && preloadCallback) (target->*preloadCallback)();

    pendingTarget = target;
    eng::HttpRequest* request = eng::HttpRequest::create();
    request->setRequestType(eng::HttpRequest::Type::GET);
    request->setUrl(url);
    // The tag at sending time travels with the request; onHttpRequestCompleted compares it with
    // the one current at that moment.
    request->setTag(GlobalConfig::getInstance()->getSceneTag());
    // The request holds the loader until its completion has run.
    eng::RefPtr<AsyncImageLoader> self(this);
    request->setResponseCallback([self](eng::HttpClient* client, eng::HttpResponse* response) {
        self->onHttpRequestCompleted(client, response);
    });
    eng::HttpClient::getInstance()->send(request);
}

void AsyncImageLoader::onHttpRequestCompleted(eng::HttpClient*, eng::HttpResponse* response) {
    // Whatever happens below, the target is not ours to keep after this.
    const eng::RefPtr<eng::Ref> keep = pendingTarget;
    pendingTarget.reset();
    // A failed transfer ends here without calling failureCallback; that one is for a body that
    // yields no usable texture.
    if (!response || !response->isSucceed() || !response->getHttpRequest()) return;
    if (response->getHttpRequest()->getTag() != GlobalConfig::getInstance()->getSceneTag()) return;

    const std::string url = response->getHttpRequest()->getUrl();
    const std::string fileName = fileNameOfUrl(url);
    eng::TextureCache* cache = eng::TextureCache::getInstance();
    // Two URLs with one file name share the entry: the first picture stays.
    eng::Texture2D* texture = cache->getTextureForKey(fileName);
    // With the key already cached, the downloaded body is not decoded.
    if (!texture) {
        const std::vector<char>& body = response->getResponseData();
        eng::Image* image = eng::Image::create();
        const eng::RefPtr<eng::Image> holdImage(image);
        if (image->initWithImageData(reinterpret_cast<const unsigned char*>(body.data()), body.size(), url))
            texture = cache->addImage(image, fileName);
    }
    if (!texture || texture->getPixelsWide() == 0 || texture->getPixelsHigh() == 0) {
        // Not a picture: an empty texture in the cache would stand in for the
        // real one later, and a sprite of it would have no size to scale by.
        eng::log("image loader: %s is not a picture", url.c_str());
        if (target && failureCallback) (target->*failureCallback)();
        return;
    }
    deliver(texture);
}

void AsyncImageLoader::deliver(eng::Texture2D* texture) {
    if (target && finishCallback) (target->*finishCallback)(texture);
}
