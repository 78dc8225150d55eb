/*
 * Builds one row of the app list from a piece of JSON and reacts to touches on it. initCell must
 * run first: it fixes the size, reads the entry and, if that succeeds, calls createCell, which
 * adds the nodes and asks for the icon. The icon comes in through onFinishLoadImage, later or at
 * once. The touch methods go by whether highlight is set to know if there is content to act on.
 */
#include "promo/MoreAppCell.h"

#include <algorithm>
#include <new>
#include <optional>

#include "app/Screen.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "platform/AdvertisementWrapper.h"
#include "promo/AsyncImageLoader.h"
#include "promo/PromoReply.h"

namespace {

// The placeholder lies over the icon and is hidden once that is there; the highlight lies over
// both.
enum CellZ { kPlateZ = 0, kTextZ = 1, kIconZ = 2, kPlaceholderZ = 3, kHighlightZ = 4 };
constexpr float kBadgeInset = 5;
constexpr float kNameDrop = 5;
constexpr float kStarRise = 5;
// The icon fills its square but for 5 units on every side.
constexpr float kIconInset = 10;
constexpr float kNameSize = 20;
constexpr float kDescriptionSize = 15;
const eng::Color4B kTextColour(0, 0, 0, 255);

using screen::fit;

// Cuts the label's one line (made from displayText(text, maxBytes)) until
// it is at most maxWidth wide.
void fitWidth(eng::Label* label, const std::string& text, size_t maxBytes, float maxWidth) {
    if (label->getContentSize().width <= maxWidth) return;
    size_t fits = 0, tooWide = std::min(text.size(), maxBytes);
    // Bisects on the byte limit: fits is taken as narrow enough, tooWide is known not to be. From
    // 0 and 80 it tries 40, then 60 if that was narrow enough or 20 if not, until the two are
    // neighbours.
    while (tooWide - fits > 1) {
        const size_t mid = (fits + tooWide) / 2;
        label->setString(promo::displayText(text, mid));
        if (label->getContentSize().width <= maxWidth) fits = mid;
        else tooWide = mid;
    }
    // The last try may have been too wide, so the best length found is set once more.
    label->setString(promo::displayText(text, fits));
}

eng::Sprite* coverCell(const char* picture, float w, float h) {
    eng::Sprite* s = eng::Sprite::create(picture);
    s->setAnchorPoint({0, 0});
    s->setPosition(0, 0);
    s->setScale(fit(w, s->getContentSize().width), fit(h, s->getContentSize().height));
    return s;
}

}  // namespace

MoreAppCell* MoreAppCell::create() { return screen::initAndAutorelease(new (std::nothrow) MoreAppCell()); }

void MoreAppCell::initCell(const std::string& json, float width, float height) {
    setContentSize(eng::Size(width, height));
    const std::optional<promo::AppEntry> entry = promo::readAppEntry(json);
    if (!entry) return;
    appUrl = entry->appUrl;
    thumbnailUrl = entry->thumbnailUrl;
    title = entry->title;
    description = entry->description;
    star = entry->star;
    cellWidth = width;
    cellHeight = height;
    createCell();
}

// Needs the fields that initCell fills in. It adds nodes without removing earlier ones, so it is
// to run once per cell.
void MoreAppCell::createCell() {
    const float w = cellWidth, h = cellHeight;
    addChild(coverCell("PelomarAd/btn_top.png", w, h), kPlateZ);
    highlight = coverCell("PelomarAd/btn_click.png", w, h);
    highlight->setVisible(false);
    addChild(highlight, kHighlightZ);

    eng::Sprite* badge = eng::Sprite::create("PelomarAd/btn_free.png");
    badge->setAnchorPoint({1, 0});
    badge->setPosition(w - kBadgeInset, kBadgeInset);
    addChild(badge, kTextZ);

    // Plain text, cut to what a cell can show: a server may send anything.
    eng::Label* name = eng::Label::createWithSystemFont(promo::displayText(title, kMaxTitleBytes), "Arial", kNameSize);
    // The name starts at x = h, right of the icon square: a cell of 600 by 100 leaves it 600 - 100
    // - 5 = 495 units.
    fitWidth(name, title, kMaxTitleBytes, w - h - kBadgeInset);
    name->setTextColor(kTextColour);
    name->setAnchorPoint({0, 1});
    name->setPosition(h, h - kNameDrop);
    addChild(name, kTextZ);
    eng::Label* about = eng::Label::createWithSystemFont(
        promo::displayText(description, kMaxDescriptionBytes), "Arial", kDescriptionSize, eng::Size(w - h, h),
        eng::TextHAlignment::LEFT, eng::TextVAlignment::CENTER);
    about->setTextColor(kTextColour);
    about->setAnchorPoint({0, 0.5f});
    about->setPosition(h, h / 2);
    addChild(about, kTextZ);

    // Made even when no star is to be shown, as its width sets the spacing; the loop adds it to
    // the cell as star 0.
    eng::Sprite* first = eng::Sprite::create("PelomarAd/star.png");
    const float starWidth = first->getContentSize().width;
    const int stars = promo::starCount(star, kMaxStars);
    for (int i = 0; i < stars; ++i) {
        eng::Sprite* s = i == 0 ? first : eng::Sprite::create("PelomarAd/star.png");
        s->setAnchorPoint({0, 0});
        s->setPosition(h + static_cast<float>(i) * starWidth, kStarRise);
        addChild(s, kTextZ);
    }

    placeholder = eng::Sprite::create("PelomarAd/loading-img.png");
    placeholder->setPosition(h / 2, h / 2);
    placeholder->runAction(eng::RepeatForever::create(eng::RotateBy::create(kSpinSeconds, 360)));
    addChild(placeholder, kPlaceholderZ);

    // Comes last because a cached texture calls onFinishLoadImage before this returns, and that
    // uses placeholder. No failure call-back is given, so the placeholder keeps turning when no
    // picture comes.
    AsyncImageLoader::create()->loadImageWithUrl(this, thumbnailUrl, &MoreAppCell::onPreLoadImage,
                                                 &MoreAppCell::onFinishLoadImage);
}

void MoreAppCell::select() {
    if (highlight) highlight->setVisible(true);
}

void MoreAppCell::deselect() {
    if (highlight) highlight->setVisible(false);
}

void MoreAppCell::active() {
    if (hasData()) AdvertisementWrapper::showWebScreen(appUrl);
}

void MoreAppCell::onPreLoadImage() {}

void MoreAppCell::onFinishLoadImage(eng::Texture2D* texture) {
    if (icon) return;
    const float h = cellHeight;
    icon = eng::Sprite::createWithTexture(texture);
    icon->setAnchorPoint({0.5f, 0.5f});
    icon->setPosition(h / 2, h / 2);
    // In a cell 100 high, width and height are each fitted to 100 - 10 = 90 units, whatever the
    // picture's own proportions.
    icon->setScale(fit(h - kIconInset, float(texture->getPixelsWide())),
                   fit(h - kIconInset, float(texture->getPixelsHigh())));
    addChild(icon, kIconZ);
    placeholder->setVisible(false);
}
