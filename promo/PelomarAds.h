#pragma once
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

namespace eng {
class HttpClient;
class HttpResponse;
class Menu;
class Node;
class Texture2D;
}  // namespace eng
class AsyncImageLoader;

// The house advertisement over the title screen. It asks the promotion server
// once per process for one picture and one link (later title screens take
// them from GlobalConfig's cache) and builds two overlays from them:
//
// - the launch advertisement: the picture in a frame with a close button,
//   shown at once when showLaunchAd is set (the first title screen after
//   start-up), its picture requested only then;
// - the quit advertisement: an exit confirmation around the same picture with
//   quit, stay and more-apps buttons; built hidden, shown by setQuitAdVisible.
//
// Both overlays lie over a darkened screen whose dimmer takes every touch
// meant for the screen below. A failed request, an error reply or anything
// that is not an advertisement leaves adLoaded false and builds nothing.
// Main thread only; a pending request keeps the layer alive until its reply
// has been handled (and dropped, when the scene changed meanwhile).
class PelomarAds : public eng::Layer {
public:
    static PelomarAds* create();
    bool init() override;

    // From the cache at once, or by asking the server.
    void startAdLoad();
    // Sends the promotion request (POST, the host's parameters as body).
    void getResultFromURL(const std::string& url);
    void onHttpRequestCompleted(eng::HttpClient* client, eng::HttpResponse* response);

    void initAds();
    void initLaunchAd();
    void initQuitAd();
    void loadLaunchAd();
    void loadQuitAd();

    void setLaunchAdVisible(bool visible);
    // The first showing requests the picture; later ones reuse it.
    void setQuitAdVisible(bool visible);
    bool isShowingLauchAd() const;
    bool isShowingQuitAd() const;

    void onPreLoadImage();
    void onFinishLoadLaunchImage(eng::Texture2D* texture);
    void onFinishLoadQuitImage(eng::Texture2D* texture);
    void launchAdClickCallback(eng::Ref* sender);
    void launchHideCallback(eng::Ref* sender);
    void quitAdClickCallback(eng::Ref* sender);
    void quitAdOKCallback(eng::Ref* sender);
    void quitAdCancelCallback(eng::Ref* sender);
    void quitAdMoreCallback(eng::Ref* sender);
    // Ends the application (the settings store is flushed first).
    void quit();

    // The address of the house-advertisement request: the configured base plus
    // the fixed path.
    static std::string adRequestUrl();

    bool adLoaded = false;
    bool showLaunchAd = false;
    eng::Size visibleSize;
    eng::Vec2 visibleOrigin;
    eng::Node* launchAd = nullptr;  // nodes of this layer's tree, nullptr until built
    eng::Node* quitAd = nullptr;
    std::string responseText;
    std::string thumbnailUrl;
    std::string appUrl;
    eng::Menu* launchMenu = nullptr;
    eng::Menu* quitMenu = nullptr;
    bool quitImageRequested = false;

    static constexpr float kSpinSeconds = 1.5f;
    static constexpr uint8_t kDimmerOpacity = 200;
    static constexpr float kMoreFlipSeconds = 0.5f;

protected:
    PelomarAds();

private:
    eng::Node* makeOverlayRoot();
    eng::Menu* makeDimmer();
    eng::Node* makeSpinner();
};
