/*
 * Turns one picture address and one link into two overlays on this layer. startAdLoad is the way
 * in: with a valid cache it builds at once through initAds, otherwise onHttpRequestCompleted
 * stores the two strings, builds, and then fills the cache for later layers. The pictures come
 * last: AsyncImageLoader hands a texture to a finish callback, which adds it as a button to
 * launchMenu or quitMenu, so a menu has to exist before its picture is requested. Clicks read
 * appUrl when they happen.
 */
#include "promo/PelomarAds.h"

#include <new>

#include "app/GlobalConfig.h"
#include "app/SceneFlow.h"
#include "app/Screen.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "platform/AdvertisementWrapper.h"
#include "promo/AsyncImageLoader.h"
#include "promo/PromoReply.h"
#include "promo/PromoRequest.h"
#include "widgets/ButtonFocus.h"
#include "widgets/CustomMenuItemSprite.h"

namespace {

constexpr const char* kBlank = "Graphics/blank.png";
constexpr const char* kSpinner = "PelomarAd/loading.png";
constexpr const char* kFrame = "PelomarAd/border.png";

// Inside each overlay's root.
enum LaunchZ { kLaunchDimmerZ = 1, kLaunchSpinnerZ = 1, kLaunchMenuZ = 10, kLaunchFrameZ = 20, kCloseMenuZ = 21 };
// The picture joins the menu at 10, so once loaded it lies over the spinner at 4 and under the
// frame at 20.
enum QuitZ { kQuitDimmerZ = 1, kQuitSpinnerZ = 4, kQuitMenuZ = 10, kQuitTitleZ = 11, kQuitFrameZ = 20 };
// Inside the overlays' menus.
constexpr int kButtonZ = 3;
// Below kButtonZ, so the quit buttons stay in front of the picture that shares quitMenu with them.
constexpr int kPictureZ = 2;
constexpr int kOverlayZ = 10;

// The launch frame covers seven tenths of the screen both ways; the quit frame
// eight tenths across and three quarters up, raised by 10.
constexpr float kLaunchShare = 7.0f / 10;
constexpr float kQuitShareX = 8.0f / 10;
constexpr float kQuitFrameRise = 10;
// The picture sits 5 units inside its frame on every side.
constexpr float kPictureInset = 10;
constexpr float kCloseButtonScale = 0.6f;
// The quit buttons stand 44 units in from the sides, 25 up from the bottom.
constexpr float kQuitButtonSide = 44;
constexpr float kQuitButtonRise = 25;

using screen::fit;

// Called twice for a picture button: its normal and selected looks are two separate nodes drawing
// the same texture.
eng::Sprite* spriteOf(eng::Texture2D* texture) {
    return eng::Sprite::createWithTexture(texture);
}

}  // namespace

PelomarAds::PelomarAds() { eng::log("Initialize Ads!"); }

PelomarAds* PelomarAds::create() { return screen::initAndAutorelease(new (std::nothrow) PelomarAds()); }

bool PelomarAds::init() {
    if (!eng::Layer::init()) return false;
    eng::Director* director = eng::Director::getInstance();
    visibleSize = director->getVisibleSize();
    visibleOrigin = director->getVisibleOrigin();
    adLoaded = false;
    // Cleared here, so a caller that wants the launch overlay sets it after create() and before
    // the overlays are built.
    showLaunchAd = false;
    return true;
}

std::string PelomarAds::adRequestUrl() { return promo::serverUrl(promo::kAdPath); }

// With a valid cache the overlays exist when this returns. Otherwise adLoaded stays false until a
// usable reply arrives.
void PelomarAds::startAdLoad() {
    GlobalConfig* config = GlobalConfig::getInstance();
    if (config->adCacheValid) {
        adLoaded = true;
        appUrl = config->adAppUrl;
        thumbnailUrl = config->adThumbnailUrl;
        initAds();
        return;
    }
    adLoaded = false;
    getResultFromURL(adRequestUrl());
}

void PelomarAds::getResultFromURL(const std::string& url) {
    // The callback holds this reference, so the layer cannot be destroyed while the reply is
    // pending and leave a dangling pointer.
    eng::RefPtr<PelomarAds> self(this);
    promo::postPromoRequest(url, [self](eng::HttpResponse* response) {
        self->onHttpRequestCompleted(eng::HttpClient::getInstance(), response);
    });
}

// A reply that is no advertisement leaves adCacheValid untouched and builds nothing, so a later
// startAdLoad that finds no valid cache asks the server again.
void PelomarAds::onHttpRequestCompleted(eng::HttpClient*, eng::HttpResponse* response) {
    responseText = promo::takeReplyText(response);
    const std::optional<promo::HouseAd> ad = promo::readHouseAdReply(responseText);
    if (!ad) {
        adLoaded = false;
        return;
    }
    // Both strings are set before initAds, which requests thumbnailUrl at once when showLaunchAd
    // is set.
    thumbnailUrl = ad->thumbnailUrl;
    appUrl = ad->appUrl;
    initAds();
    adLoaded = true;
    GlobalConfig* config = GlobalConfig::getInstance();
    config->adCacheValid = true;
    config->adAppUrl = appUrl;
    config->adThumbnailUrl = thumbnailUrl;
}

void PelomarAds::initAds() {
    // A second answer (or a second start) must not stack a second pair of overlays.
    if (launchAd) return;
    initLaunchAd();
    initQuitAd();
}

// The root is an empty sprite at the screen's centre, so overlay positions count from there: on a
// 1136 x 640 screen the top right corner is (568, 320).
eng::Node* PelomarAds::makeOverlayRoot() {
    eng::Node* root = eng::Sprite::create();
    root->setPosition(visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + visibleSize.height / 2);
    addChild(root, kOverlayZ);
    return root;
}

// The white one-point picture stretched over the screen, tinted black so it
// darkens what lies behind; as an enabled item it swallows every touch aimed
// at the screen below.
eng::Menu* PelomarAds::makeDimmer() {
    eng::MenuItemImage* item = eng::MenuItemImage::create(kBlank, kBlank);
    item->setPosition(0, 0);
    item->setScale(visibleSize.width, visibleSize.height);
    // Cascading passes the opacity and colour set below on to the nodes under the item that draw
    // the picture.
    item->setCascadeOpacityEnabled(true);
    item->setCascadeColorEnabled(true);
    // 200 of 255, so about a fifth of the brightness behind still comes through.
    item->setOpacity(kDimmerOpacity);
    item->setColor(eng::Color3B(0, 0, 0));
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0, 0);
    menu->addChild(item, kButtonZ);
    return menu;
}

// Nothing removes the spinner when the picture arrives; the picture simply lies over it.
eng::Node* PelomarAds::makeSpinner() {
    eng::Sprite* spinner = eng::Sprite::create(kSpinner);
    spinner->setPosition(0, 0);
    // A full turn ends at the angle it began with, so the repeats join without a jump.
    spinner->runAction(eng::RepeatForever::create(eng::RotateBy::create(kSpinSeconds, 360)));
    return spinner;
}

void PelomarAds::initLaunchAd() {
    const float w = visibleSize.width, h = visibleSize.height;
    launchAd = makeOverlayRoot();
    launchAd->addChild(makeDimmer(), kLaunchDimmerZ);
    launchAd->addChild(makeSpinner(), kLaunchSpinnerZ);

    eng::Sprite* frame = eng::Sprite::create(kFrame);
    frame->setPosition(0, 0);
    // Width and height are scaled separately, so the frame keeps its share of the screen, not its
    // proportions: 795.2 x 448 on a 1136 x 640 screen.
    frame->setScale(fit(w * kLaunchShare, frame->getContentSize().width),
                    fit(h * kLaunchShare, frame->getContentSize().height));
    launchAd->addChild(frame, kLaunchFrameZ);

    launchMenu = eng::Menu::create();
    launchMenu->setPosition(0, 0);
    launchAd->addChild(launchMenu, kLaunchMenuZ);

    CustomMenuItemSprite* close = CustomMenuItemSprite::create(
        eng::Sprite::create("PelomarAd/buttonx.png"), eng::Sprite::create("PelomarAd/buttonx.png"), this,
        &PelomarAds::launchHideCallback);
    // Centred on the frame's top right corner, (397.6, 224) on a 1136 x 640 screen.
    close->setPosition(w * kLaunchShare / 2, h * kLaunchShare / 2);
    close->setScale(kCloseButtonScale);
    // The button has a menu of its own because launchMenu lies under the frame, and this one must
    // lie over it.
    eng::Menu* closeMenu = eng::Menu::create();
    closeMenu->setPosition(0, 0);
    closeMenu->addChild(close, kButtonZ);
    launchAd->addChild(closeMenu, kCloseMenuZ);
    // Keys work the overlay's buttons, not the title's under the dimmer.
    ButtonFocus* focus = ButtonFocus::create();
    focus->setPreferredItem(close);
    launchAd->addChild(focus, ButtonFocus::kZOrder);

    // A hidden overlay costs no download. setLaunchAdVisible only switches visibility, so showing
    // the overlay later does not request the picture.
    if (showLaunchAd) loadLaunchAd();
    setLaunchAdVisible(showLaunchAd);
}

void PelomarAds::initQuitAd() {
    const float w = visibleSize.width, h = visibleSize.height;
    quitAd = makeOverlayRoot();
    eng::Node* spinner = makeSpinner();
    quitAd->addChild(spinner, kQuitSpinnerZ);

    eng::Sprite* title = eng::Sprite::create("PelomarAd/title_exit.png");
    // Anchored at its top edge, the title hangs from the top of the screen whatever its height.
    title->setAnchorPoint({0.5f, 1.0f});
    title->setPosition(0, h / 2);
    quitAd->addChild(title, kQuitTitleZ);

    quitAd->addChild(makeDimmer(), kQuitDimmerZ);

    eng::Sprite* frame = eng::Sprite::create(kFrame);
    frame->setPosition(0, kQuitFrameRise);
    // On a 1136 x 640 screen this gives 908.8 x 480; raised by 10, the frame reaches from -230 to
    // 250, which leaves room for the buttons at -295.
    frame->setScale(fit(w * kQuitShareX, frame->getContentSize().width),
                    static_cast<float>(fit(static_cast<float>(h * 7.5 / 10), frame->getContentSize().height)));
    quitAd->addChild(frame, kQuitFrameZ);

    quitMenu = eng::Menu::create();
    quitMenu->setPosition(0, 0);
    // The anchors make the side margins hold for pictures of any width: on a 1136-wide screen the
    // yes button's left edge is at -524 and the cancel button's right edge at 524.
    struct Button {
        const char* picture;
        eng::Vec2 position;
        eng::Vec2 anchor;
        void (PelomarAds::*callback)(eng::Ref*);
    };
    const Button buttons[] = {
        {"PelomarAd/btn_yes.png", {-w / 2 + kQuitButtonSide, -h / 2 + kQuitButtonRise}, {0, 0.5f},
         &PelomarAds::quitAdOKCallback},
        {"PelomarAd/btn_cancel.png", {w / 2 - kQuitButtonSide, -h / 2 + kQuitButtonRise}, {1, 0.5f},
         &PelomarAds::quitAdCancelCallback},
        {"PelomarAd/btn_more.png", {0, -h / 2 + kQuitButtonRise}, {0.5f, 0.5f}, &PelomarAds::quitAdMoreCallback},
    };
    eng::MenuItem* cancel = nullptr;
    for (const Button& b : buttons) {
        // Copied out of the table for the lambda to keep, since the table is gone by the time a
        // button is pressed.
        auto callback = b.callback;
        eng::MenuItemImage* item =
            eng::MenuItemImage::create(b.picture, b.picture, [this, callback](eng::Ref* sender) { (this->*callback)(sender); });
        item->setAnchorPoint(b.anchor);
        item->setPosition(b.position);
        quitMenu->addChild(item, kButtonZ);
        // Found by its callback, so reordering the table does not move the preferred button.
        if (b.callback == &PelomarAds::quitAdCancelCallback) cancel = item;
    }
    quitAd->addChild(quitMenu, kQuitMenuZ);
    // Staying is the safe answer to start on.
    ButtonFocus* focus = ButtonFocus::create();
    focus->setPreferredItem(cancel);
    quitAd->addChild(focus, ButtonFocus::kZOrder);

    quitImageRequested = false;
    quitAd->setVisible(false);
}

void PelomarAds::loadLaunchAd() {
    AsyncImageLoader::create()->loadImageWithUrl(this, thumbnailUrl, &PelomarAds::onPreLoadImage,
                                                 &PelomarAds::onFinishLoadLaunchImage);
}

// Shows the overlay before the picture is there, with the spinner turning meanwhile.
// quitImageRequested records the request, not the arrival, so hiding and showing again during the
// download does not add a second picture.
void PelomarAds::loadQuitAd() {
    quitAd->setVisible(true);
    AsyncImageLoader::create()->loadImageWithUrl(this, thumbnailUrl, &PelomarAds::onPreLoadImage,
                                                 &PelomarAds::onFinishLoadQuitImage);
    quitImageRequested = true;
}

void PelomarAds::setLaunchAdVisible(bool visible) {
    if (launchAd) launchAd->setVisible(visible);
}

// Without an advertisement there is no overlay to show, and isShowingQuitAd stays false even after
// a call with true.
void PelomarAds::setQuitAdVisible(bool visible) {
    if (!quitAd) return;
    if (visible && !quitImageRequested) {
        loadQuitAd();
        return;
    }
    quitAd->setVisible(visible);
}

bool PelomarAds::isShowingLauchAd() const { return launchAd && launchAd->isVisible(); }

bool PelomarAds::isShowingQuitAd() const { return quitAd && quitAd->isVisible(); }

// Nothing to prepare: the spinner has been turning since the overlay was built.
void PelomarAds::onPreLoadImage() {}

void PelomarAds::onFinishLoadLaunchImage(eng::Texture2D* texture) {
    const float w = visibleSize.width, h = visibleSize.height;
    eng::MenuItemSprite* picture = eng::MenuItemSprite::create(
        spriteOf(texture), spriteOf(texture), [this](eng::Ref* sender) { launchAdClickCallback(sender); });
    picture->setPosition(0, 0);
    // Sized from the texture's pixels to 10 less than the frame each way, 785.2 x 438 on a 1136 x
    // 640 screen.
    picture->setScale(fit(w * kLaunchShare - kPictureInset, float(texture->getPixelsWide())),
                      fit(h * kLaunchShare - kPictureInset, float(texture->getPixelsHigh())));
    launchMenu->addChild(picture, kPictureZ);
}

void PelomarAds::onFinishLoadQuitImage(eng::Texture2D* texture) {
    const float w = visibleSize.width, h = visibleSize.height;
    eng::MenuItemSprite* picture = eng::MenuItemSprite::create(
        spriteOf(texture), spriteOf(texture), [this](eng::Ref* sender) { quitAdClickCallback(sender); });
    // Raised as far as the frame, so the picture stays centred in it.
    picture->setPosition(0, kQuitFrameRise);
    picture->setScale(fit(w * kQuitShareX - kPictureInset, float(texture->getPixelsWide())),
                      fit(static_cast<float>(h * 7.5 / 10) - kPictureInset, float(texture->getPixelsHigh())));
    quitMenu->addChild(picture, kPictureZ);
}

void PelomarAds::launchAdClickCallback(eng::Ref*) {
    eng::log("open link");
    // Hidden before the link opens, so the overlay is not still up when the player comes back.
    setLaunchAdVisible(false);
    AdvertisementWrapper::showWebScreen(appUrl);
}

void PelomarAds::launchHideCallback(eng::Ref*) { setLaunchAdVisible(false); }

// This callback and those for cancel and more apps use quitAd unchecked, because they are reached
// from buttons inside it.
void PelomarAds::quitAdClickCallback(eng::Ref*) {
    quitAd->setVisible(false);
    AdvertisementWrapper::showWebScreen(appUrl);
}

void PelomarAds::quitAdOKCallback(eng::Ref*) { quit(); }

void PelomarAds::quitAdCancelCallback(eng::Ref*) { quitAd->setVisible(false); }

void PelomarAds::quitAdMoreCallback(eng::Ref*) {
    // The more-apps screen pops back to the one below it, which should not reappear with the exit
    // question still open.
    quitAd->setVisible(false);
    SceneFlow::go(SceneFlow::Route::kQuitAdToMoreApps);
}

void PelomarAds::quit() {
    eng::log("house ads: quit");
    eng::Director::getInstance()->end();
    eng::UserDefault::getInstance()->flush();
}
