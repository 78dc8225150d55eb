#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/events/InputAction.h"
#include "engine/scene/Node.h"

namespace eng {
class EventListener;
class MenuItem;
}  // namespace eng

// Lets the keyboard and the gamepad work a screen's buttons: the move actions
// walk a visible focus between the enabled, visible buttons under this node's
// parent, confirm activates the focused one. Add one to every screen and
// dialog with buttons; of several, the one drawn in front whose parent is
// visible and has a button to offer takes the keys. A button screen inside
// another (a dialog that is a child of its screen) keeps its buttons to
// itself. The focus shows only once a key or button has been used and hides
// again at the next touch, so the mouse and fingers see the screens as ever.
class ButtonFocus : public eng::Node {
public:
    static ButtonFocus* create();
    // Added at this z-order so the ring is drawn over the buttons.
    static constexpr int kZOrder = 10000;

    // The button the focus starts on (default: the top-most, then left-most).
    void setPreferredItem(eng::MenuItem* item) { preferred_ = item; }
    // What the focus is on while it is shown; null when hidden or not front-most.
    eng::MenuItem* getFocusedItem() const;
    // Puts the focus on a button (shown or not); a hidden or disabled one is
    // passed over at the next key.
    void setFocusedItem(eng::MenuItem* item) { focused_ = item; }
    // The buttons the focus can go to now, in drawing order.
    std::vector<eng::MenuItem*> focusableItems() const;
    // Handles one action as the keys do; true when it was taken.
    bool handle(eng::InputAction action);

    // Whether the focus is shown at all (a key or pad button was used last).
    static bool isShown() { return shown_; }
    static void hide() { shown_ = false; }

    void onEnter() override;
    void onExit() override;
    void draw(eng::Renderer& renderer, const eng::AffineTransform& worldTransform) override;

private:
    ButtonFocus() = default;
    bool isFrontMost() const { return frontMost() == this; }
    bool isEligible(const eng::MenuItem* item) const;
    eng::MenuItem* defaultItem() const;
    eng::MenuItem* neighbour(eng::InputAction direction) const;
    void focus(eng::MenuItem* item);

    // The focus starts on the default button when it has none that can take it.
    void settle() const;
    static ButtonFocus* frontMost();
    static void listen();
    static void stopListening();

    mutable eng::RefPtr<eng::MenuItem> focused_;
    eng::MenuItem* preferred_ = nullptr;  // a button of the screen, owned by the tree
    static bool shown_;
    // One pair of listeners serves every focus on the screen, so each key is
    // weighed once: by the focus in front.
    static int running_;
    static eng::EventListener* keyListener_;
    static eng::EventListener* touchListener_;
};
