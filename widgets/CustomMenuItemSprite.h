#pragma once
#include <functional>
#include <string>

#include "engine/ui/MenuItem.h"

// The game's button: a sprite menu item that pops up while pressed (to 1.2x and
// then 1.075x of its resting scale) and settles back when released. The resting
// scale is whatever the last setScale call gave; the press effect itself never
// changes it.
class CustomMenuItemSprite : public eng::MenuItemSprite {
public:
    template <class T>
    using Selector = void (T::*)(eng::Ref* sender);

    static CustomMenuItemSprite* create(eng::Node* normal, eng::Node* selected,
                                        const eng::MenuItem::Callback& callback);
    static CustomMenuItemSprite* create(eng::Node* normal, eng::Node* selected, eng::Node* disabled,
                                        const eng::MenuItem::Callback& callback);
    static CustomMenuItemSprite* create(eng::Node* normal, eng::Node* selected,
                                        eng::Node* disabled = nullptr);
    // Target and member call-back, bound into one call-back receiving the item.
    template <class T>
    static CustomMenuItemSprite* create(eng::Node* normal, eng::Node* selected, T* target,
                                        Selector<T> selector) {
        return create(normal, selected, nullptr, bind(target, selector));
    }
    template <class T>
    static CustomMenuItemSprite* create(eng::Node* normal, eng::Node* selected, eng::Node* disabled,
                                        T* target, Selector<T> selector) {
        return create(normal, selected, disabled, bind(target, selector));
    }
    // Normal and selected images are two sprites of the same frame.
    static CustomMenuItemSprite* createWithFrameName(const std::string& frame,
                                                     const eng::MenuItem::Callback& callback);
    template <class T>
    static CustomMenuItemSprite* createWithFrameName(const std::string& frame, T* target,
                                                     Selector<T> selector) {
        return createWithFrameName(frame, bind(target, selector));
    }
    // Normal and pressed images of two different frames.
    static CustomMenuItemSprite* createWithFrameName(const std::string& frame, const std::string& selectedFrame,
                                                     const eng::MenuItem::Callback& callback);
    template <class T>
    static CustomMenuItemSprite* createWithFrameName(const std::string& frame, const std::string& selectedFrame,
                                                     T* target, Selector<T> selector) {
        return createWithFrameName(frame, selectedFrame, bind(target, selector));
    }

    bool initWithNormalSprite(eng::Node* normal, eng::Node* selected, eng::Node* disabled,
                              const eng::MenuItem::Callback& callback);

    // Images are children (z 0, tags 1, 2, 3) anchored at (0, 0); setting the
    // same node again does nothing; a replaced image is removed with clean-up.
    void setNormalImage(eng::Node* image) override;
    void setSelectedImage(eng::Node* image) override;
    void setDisabledImage(eng::Node* image) override;

    // Also become the resting scale of the press effect.
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    eng::Vec2 getBaseScale() const { return baseScale; }

    void selected() override;
    void unselected() override;
    // Called when a finger goes down on the button, before any release: for
    // work the button's call-back will want done (nothing by default).
    void setPressCallback(std::function<void()> onPress) { pressCallback = std::move(onPress); }
    void setEnabled(bool enabled) override;
    void updateImagesVisibility() override;

    // Used by the press effect's scale actions: changes the drawn scale only.
    void applyEffectScale(float scaleX, float scaleY);

    static constexpr int kNormalTag = 1;
    static constexpr int kSelectedTag = 2;
    static constexpr int kDisabledTag = 3;

protected:
    CustomMenuItemSprite() = default;

private:
    template <class T>
    static eng::MenuItem::Callback bind(T* target, Selector<T> selector) {
        if (!target || !selector) return nullptr;
        return [target, selector](eng::Ref* sender) { (target->*selector)(sender); };
    }
    void replaceImage(eng::Node*& slot, eng::Node* image, int tag);

    eng::Vec2 baseScale;  // zero until initialised, then (1, 1)
    std::function<void()> pressCallback;
};
