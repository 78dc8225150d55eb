#pragma once
#include <string>

#include "engine/ui/MenuItem.h"

// A sprite menu item that swells elastically (to 1.1 times its scale on
// entering the scene) while pressed, settles back when released, and fires
// its call-back a tenth of a second after the release, so the release is seen
// first. soundFile, when set by the owner, is played once after each firing.
//
// The resting scale is taken when the item enters a scene: set the scale
// before adding it. An item that never entered one has a resting scale of 0.
// Leaving the scene pauses the postponed firing with the item's other timers;
// it fires when the item enters again, and never once it is removed with
// clean-up.
class CustomMenuSprite : public eng::MenuItemSprite {
public:
    template <class T>
    using Selector = void (T::*)(eng::Ref* sender);

    static CustomMenuSprite* create(eng::Node* normal, eng::Node* selected, eng::Node* disabled);
    template <class T>
    static CustomMenuSprite* create(eng::Node* normal, eng::Node* selected, T* target, Selector<T> selector) {
        return create(normal, selected, nullptr, target, selector);
    }
    template <class T>
    static CustomMenuSprite* create(eng::Node* normal, eng::Node* selected, eng::Node* disabled, T* target,
                                    Selector<T> selector) {
        eng::MenuItem::Callback callback;
        if (target && selector) callback = [target, selector](eng::Ref* sender) { (target->*selector)(sender); };
        return createWithCallback(normal, selected, disabled, callback);
    }
    static CustomMenuSprite* createWithCallback(eng::Node* normal, eng::Node* selected, eng::Node* disabled,
                                                const eng::MenuItem::Callback& callback);

    ~CustomMenuSprite() override;
    void onEnter() override;
    void onExit() override;
    // Schedules postponedActivate 0.1 s later instead of firing now.
    void activate() override;
    void selected() override;
    void unselected() override;
    // The base activation (the call-back), then soundFile if there is one.
    virtual void postponedActivate(float dt);

    float getBaseScaleX() const { return baseScaleX; }
    float getBaseScaleY() const { return baseScaleY; }

    static constexpr float kSwellFactor = 1.1f;
    static constexpr float kSwellSeconds = 0.4f;
    static constexpr float kActivationDelaySeconds = 0.1f;

    float baseScaleX = 0, baseScaleY = 0;
    std::string soundFile;

protected:
    CustomMenuSprite() = default;

private:
    void scaleTo(float scaleX, float scaleY);
};
