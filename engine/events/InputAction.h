#pragma once
#include <string_view>

#include "engine/events/EventKeyboard.h"

namespace eng {

// The few things a player can mean with a key or a gamepad button. Screens
// react to actions, never to keys, so the keyboard, the pad and the input
// script all play the same.
enum class InputAction {
    NONE,
    CONFIRM,  // shoots in play, activates the focused button elsewhere
    BACK,
    PAUSE,
    LEFT,
    RIGHT,
    UP,
    DOWN,
    POWER_UP_1,
    POWER_UP_2,
    POWER_UP_3,
    FOCUS_LOST,
};

InputAction inputActionOf(EventKeyboard::KeyCode key);
bool isMoveAction(InputAction action);

// The names the input script uses: "space", "enter", "escape", "p", "left",
// "right", "up", "down", "1", "2", "3" for keys; "a", "b", "x", "y", "start",
// "left", "right", "up", "down", "lb", "rb" for pad buttons. KEY_NONE when
// the name is unknown.
EventKeyboard::KeyCode keyCodeNamed(std::string_view name);
EventKeyboard::KeyCode padButtonNamed(std::string_view name);

}  // namespace eng
