/*
 * Runs a menu button's press feedback and picks which of its child pictures is shown. A press or a
 * release first ends the tagged scale action still running, then starts a new one whose end values
 * come from baseScale. That action draws through applyEffectScale, which leaves baseScale alone,
 * while setScale changes both. The picture setters share replaceImage and, like setEnabled, finish
 * in updateImagesVisibility; selected and unselected switch the pictures themselves. The factories
 * all end in the four-argument create, which initialises the item and returns it autoreleased.
 */
#include "widgets/CustomMenuItemSprite.h"

#include <new>

#include "engine/actions/ActionInterval.h"
#include "engine/render/Sprite.h"

namespace {

constexpr float kPopFactor = 1.2f;
constexpr float kSettleFactor = 1.075f;
constexpr float kPopSeconds = 0.04f;
constexpr float kSettleSeconds = 0.06f;
constexpr float kReleaseSeconds = 0.05f;
// Tag of the press effect's own actions, so that a release can end a pop that
// is still running (a quick tap would otherwise leave the button enlarged).
constexpr int kPressEffectTag = 0x5ca1e;

// Scales the button without touching its resting scale: a plain scale action
// would go through setScale and make the popped size the new resting size.
class PopScaleTo : public eng::ActionInterval {
public:
    static PopScaleTo* create(float seconds, float scaleX, float scaleY) {
        auto* action = new (std::nothrow) PopScaleTo();
        if (!action) return nullptr;
        action->initWithDuration(seconds);
        action->endX_ = scaleX;
        action->endY_ = scaleY;
        action->autorelease();
        return action;
    }
    PopScaleTo* clone() const override { return create(getDuration(), endX_, endY_); }
    // Reads the start scale when the action starts, not when it is made, so the second step of a
    // press begins where the first ended, and a release begins at whatever size the button has
    // reached.
    void startWithTarget(eng::Node* target) override {
        eng::ActionInterval::startWithTarget(target);
        startX_ = target->getScaleX();
        startY_ = target->getScaleY();
    }
    // Linear between start and end: from 1 to 1.2, t = 0.5 draws 1.1. The cast is unchecked, so
    // this action may only run on a CustomMenuItemSprite.
    void update(float t) override {
        auto* item = static_cast<CustomMenuItemSprite*>(target_);
        item->applyEffectScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
    }

private:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

float times(float base, double factor) { return static_cast<float>(base * factor); }

}  // namespace

CustomMenuItemSprite* CustomMenuItemSprite::create(eng::Node* normal, eng::Node* selected,
                                                   const eng::MenuItem::Callback& callback) {
    return create(normal, selected, nullptr, callback);
}

CustomMenuItemSprite* CustomMenuItemSprite::create(eng::Node* normal, eng::Node* selected,
                                                   eng::Node* disabled) {
    return create(normal, selected, disabled, eng::MenuItem::Callback());
}

CustomMenuItemSprite* CustomMenuItemSprite::create(eng::Node* normal, eng::Node* selected,
                                                   eng::Node* disabled,
                                                   const eng::MenuItem::Callback& callback) {
    auto* item = new (std::nothrow) CustomMenuItemSprite();
    if (!item) return nullptr;
    item->initWithNormalSprite(normal, selected, disabled, callback);
    item->autorelease();
    return item;
}

CustomMenuItemSprite* CustomMenuItemSprite::createWithFrameName(const std::string& frame,
                                                               const eng::MenuItem::Callback& callback) {
    return createWithFrameName(frame, frame, callback);
}

CustomMenuItemSprite* CustomMenuItemSprite::createWithFrameName(const std::string& frame,
                                                               const std::string& selectedFrame,
                                                               const eng::MenuItem::Callback& callback) {
    // Two separate sprites even when both names are equal, because each becomes a child of its own
    // and is shown or hidden independently.
    return create(eng::Sprite::createWithSpriteFrameName(frame),
                  eng::Sprite::createWithSpriteFrameName(selectedFrame), nullptr, callback);
}

bool CustomMenuItemSprite::initWithNormalSprite(eng::Node* normal, eng::Node* selected,
                                                eng::Node* disabled,
                                                const eng::MenuItem::Callback& callback) {
    eng::MenuItem::initWithCallback(callback);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // baseScale is zero until here; without this line, a button that never had setScale called
    // would shrink to nothing when pressed.
    baseScale = eng::Vec2(1, 1);
    return true;
}

// slot is the caller's own member, updated in place. A null image adds nothing and just empties
// the slot.
void CustomMenuItemSprite::replaceImage(eng::Node*& slot, eng::Node* image, int tag) {
    if (image) {
        addChild(image, 0, tag);
        image->setAnchorPoint(eng::Vec2(0, 0));
    }
    // Removed by pointer, not by tag, since the new picture already carries the same tag at this
    // point.
    if (slot) removeChild(slot, true);
    slot = image;
}

void CustomMenuItemSprite::setNormalImage(eng::Node* image) {
    // Without this check the node would be added a second time and then removed as the old
    // picture, leaving the slot pointing at a removed child.
    if (image == normalImage_) return;
    replaceImage(normalImage_, image, kNormalTag);
    // Only the normal picture sets the button's size; clearing it keeps the previous size.
    if (normalImage_) setContentSize(normalImage_->getContentSize());
    updateImagesVisibility();
}

void CustomMenuItemSprite::setSelectedImage(eng::Node* image) {
    if (image == selectedImage_) return;
    replaceImage(selectedImage_, image, kSelectedTag);
    updateImagesVisibility();
}

void CustomMenuItemSprite::setDisabledImage(eng::Node* image) {
    if (image == disabledImage_) return;
    replaceImage(disabledImage_, image, kDisabledTag);
    updateImagesVisibility();
}

void CustomMenuItemSprite::setScale(float scale) {
    eng::Node::setScale(scale);
    baseScale = eng::Vec2(scale, scale);
}

void CustomMenuItemSprite::setScale(float scaleX, float scaleY) {
    eng::Node::setScale(scaleX, scaleY);
    baseScale = eng::Vec2(scaleX, scaleY);
}

void CustomMenuItemSprite::applyEffectScale(float scaleX, float scaleY) {
    // The qualified call bypasses the overrides above. Through them, a pop to 1.2 would become the
    // resting scale and the next pop would aim at 1.44.
    eng::Node::setScale(scaleX, scaleY);
}

void CustomMenuItemSprite::selected() {
    eng::MenuItem::selected();
    if (pressCallback) pressCallback();
    stopAllActionsByTag(kPressEffectTag);
    // Both targets are taken from baseScale, not from the drawn scale, so repeated presses don't
    // add up. With a resting scale of 0.5 the button goes to 0.6, then to 0.5375.
    eng::Action* pop = eng::Sequence::create(
        PopScaleTo::create(kPopSeconds, times(baseScale.x, kPopFactor), times(baseScale.y, kPopFactor)),
        PopScaleTo::create(kSettleSeconds, times(baseScale.x, kSettleFactor),
                           times(baseScale.y, kSettleFactor)));
    pop->setTag(kPressEffectTag);
    runAction(pop);
    // Without a selected picture the normal one stays up during the press, and only the scale
    // shows it.
    if (normalImage_) {
        if (disabledImage_) disabledImage_->setVisible(false);
        if (selectedImage_) {
            normalImage_->setVisible(false);
            selectedImage_->setVisible(true);
        }
    }
}

void CustomMenuItemSprite::unselected() {
    eng::MenuItem::unselected();
    stopAllActionsByTag(kPressEffectTag);
    eng::Action* settle = PopScaleTo::create(kReleaseSeconds, baseScale.x, baseScale.y);
    settle->setTag(kPressEffectTag);
    runAction(settle);
    if (normalImage_) {
        normalImage_->setVisible(true);
        if (selectedImage_) selectedImage_->setVisible(false);
        if (disabledImage_) disabledImage_->setVisible(false);
    }
}

void CustomMenuItemSprite::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    eng::MenuItem::setEnabled(enabled);
    // Comes after the base call because the choice of picture depends on enabled_.
    updateImagesVisibility();
}

void CustomMenuItemSprite::updateImagesVisibility() {
    // A disabled button with no disabled picture goes on showing its normal one. The selected
    // picture is hidden in every case, so a call during a press returns the button to its
    // unpressed look.
    const bool showDisabled = !enabled_ && disabledImage_;
    if (normalImage_) normalImage_->setVisible(!showDisabled);
    if (selectedImage_) selectedImage_->setVisible(false);
    if (disabledImage_) disabledImage_->setVisible(showDisabled);
}
