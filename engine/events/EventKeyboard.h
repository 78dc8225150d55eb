#pragma once
#include "engine/events/Touch.h"

namespace eng {

class EventKeyboard : public Event {
public:
    // KEY_BACK is Escape on the desktop and the Android back key.
    enum class KeyCode { KEY_NONE, KEY_BACK, KEY_ENTER, KEY_SPACE, KEY_F11, KEY_OTHER };
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::KEYBOARD), key_(key), pressed_(pressed) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode key_;
    bool pressed_;
};

}  // namespace eng
