#pragma once
#include "engine/events/Touch.h"

namespace eng {

class EventKeyboard : public Event {
public:
    // KEY_BACK is Escape on the desktop and the Android back key. The KEY_PAD_
    // codes are game-controller buttons (the left stick arrives as the d-pad).
    // KEY_FOCUS_LOST is no key: the window lost the keyboard focus, delivered
    // as a press alone.
    enum class KeyCode {
        KEY_NONE,
        KEY_BACK,
        KEY_ENTER,
        KEY_SPACE,
        KEY_F11,
        KEY_OTHER,
        KEY_LEFT_ARROW,
        KEY_RIGHT_ARROW,
        KEY_UP_ARROW,
        KEY_DOWN_ARROW,
        KEY_P,
        KEY_1,
        KEY_2,
        KEY_3,
        KEY_PAD_A,
        KEY_PAD_B,
        KEY_PAD_X,
        KEY_PAD_Y,
        KEY_PAD_START,
        KEY_PAD_LEFT,
        KEY_PAD_RIGHT,
        KEY_PAD_UP,
        KEY_PAD_DOWN,
        KEY_PAD_LEFT_SHOULDER,
        KEY_PAD_RIGHT_SHOULDER,
        KEY_FOCUS_LOST,
    };
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::KEYBOARD), key_(key), pressed_(pressed) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode key_;
    bool pressed_;
};

}  // namespace eng
