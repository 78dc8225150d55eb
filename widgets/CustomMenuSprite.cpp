/*
 * Adds an elastic swell and a delayed firing to a sprite button. onEnter stores the resting scale,
 * and selected and unselected derive their targets from it and hand them to scaleTo. activate only
 * sets a timer; when that runs out, postponedActivate does the real activation and then plays the
 * sound.
 */
#include "widgets/CustomMenuSprite.h"

#include <new>

#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"

namespace {
// The key of the postponed firing among the item's timers.
constexpr const char* kPostponedKey = "CustomMenuSprite.postponedActivate";
}  // namespace

CustomMenuSprite* CustomMenuSprite::create(eng::Node* normal, eng::Node* selected, eng::Node* disabled) {
    return createWithCallback(normal, selected, disabled, nullptr);
}

CustomMenuSprite* CustomMenuSprite::createWithCallback(eng::Node* normal, eng::Node* selected,
                                                       eng::Node* disabled,
                                                       const eng::MenuItem::Callback& callback) {
    auto* item = new (std::nothrow) CustomMenuSprite();
    if (!item) return nullptr;
    // The new item holds one reference, which a failed init gives back here; only a finished item
    // goes to the autorelease pool.
    if (!item->initWithNormalSprite(normal, selected, disabled, callback)) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

CustomMenuSprite::~CustomMenuSprite() = default;

void CustomMenuSprite::onEnter() {
    eng::MenuItemSprite::onEnter();
    baseScaleX = getScaleX();
    baseScaleY = getScaleY();
}

void CustomMenuSprite::onExit() {
    stopAllActions();
    eng::MenuItemSprite::onExit();
}

void CustomMenuSprite::scaleTo(float scaleX, float scaleY) {
    runAction(eng::EaseElasticOut::create(eng::ScaleTo::create(kSwellSeconds, scaleX, scaleY)));
}

void CustomMenuSprite::selected() {
    eng::MenuItemSprite::selected();
    // Measured from the stored scale, so repeated presses do not add up: 0.8 swells to 0.88 each
    // time.
    scaleTo(kSwellFactor * baseScaleX, kSwellFactor * baseScaleY);
}

void CustomMenuSprite::unselected() {
    eng::MenuItemSprite::unselected();
    scaleTo(baseScaleX, baseScaleY);
}

void CustomMenuSprite::activate() {
    scheduleOnce([this](float dt) { postponedActivate(dt); }, kActivationDelaySeconds, kPostponedKey);
}

void CustomMenuSprite::postponedActivate(float) {
    // The call-back may remove this item; the sound is still ours to play.
    eng::RefPtr<CustomMenuSprite> keep(this);
    // Calls the base version by name: the override above would only set the timer again, and the
    // call-back would never run.
    eng::MenuItemSprite::activate();
    if (!soundFile.empty()) eng::AudioEngine::getInstance()->playEffect(soundFile, false, 1.0f, 0.0f, 1.0f);
}
