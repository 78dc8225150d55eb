/*
 * Translates key and pad codes into player actions, and script names into codes. A name can go
 * through keyCodeNamed or padButtonNamed and the resulting code through inputActionOf, so the key
 * "space" and the pad button "a" both end as CONFIRM. Nothing here keeps state between calls; the
 * name tables are constants.
 */
#include "engine/events/InputAction.h"

#include <utility>

namespace eng {

using K = EventKeyboard::KeyCode;

InputAction inputActionOf(K key) {
    switch (key) {
        case K::KEY_ENTER:
        case K::KEY_SPACE:
        case K::KEY_PAD_A: return InputAction::CONFIRM;
        case K::KEY_BACK:
        case K::KEY_PAD_B: return InputAction::BACK;
        case K::KEY_P:
        case K::KEY_PAD_START: return InputAction::PAUSE;
        case K::KEY_LEFT_ARROW:
        case K::KEY_PAD_LEFT: return InputAction::LEFT;
        case K::KEY_RIGHT_ARROW:
        case K::KEY_PAD_RIGHT: return InputAction::RIGHT;
        case K::KEY_UP_ARROW:
        case K::KEY_PAD_UP: return InputAction::UP;
        case K::KEY_DOWN_ARROW:
        case K::KEY_PAD_DOWN: return InputAction::DOWN;
        case K::KEY_1:
        case K::KEY_PAD_X: return InputAction::POWER_UP_1;
        case K::KEY_2:
        case K::KEY_PAD_Y: return InputAction::POWER_UP_2;
        case K::KEY_3:
        case K::KEY_PAD_LEFT_SHOULDER:
        case K::KEY_PAD_RIGHT_SHOULDER: return InputAction::POWER_UP_3;
        case K::KEY_FOCUS_LOST: return InputAction::FOCUS_LOST;
        // Codes without a case, such as KEY_F11 and KEY_OTHER, land here, and so does a newly
        // added KeyCode until it gets a case above.
        default: return InputAction::NONE;
    }
}

bool isMoveAction(InputAction action) {
    return action == InputAction::LEFT || action == InputAction::RIGHT || action == InputAction::UP ||
           action == InputAction::DOWN;
}

namespace {

// N is deduced from the array, so a table can grow without a count to update. The match is exact
// and case-sensitive: "Space" gives KEY_NONE.
template <size_t N>
K lookUp(const std::pair<std::string_view, K> (&table)[N], std::string_view name) {
    for (const auto& [n, k] : table)
        if (n == name) return k;
    return K::KEY_NONE;
}

}  // namespace

K keyCodeNamed(std::string_view name) {
    static constexpr std::pair<std::string_view, K> kKeys[] = {
        {"space", K::KEY_SPACE}, {"enter", K::KEY_ENTER},          {"escape", K::KEY_BACK},
        {"p", K::KEY_P},         {"left", K::KEY_LEFT_ARROW},      {"right", K::KEY_RIGHT_ARROW},
        {"up", K::KEY_UP_ARROW}, {"down", K::KEY_DOWN_ARROW},      {"1", K::KEY_1},
        {"2", K::KEY_2},         {"3", K::KEY_3},
    };
    return lookUp(kKeys, name);
}

// Separate from the keyboard table because "left", "right", "up" and "down" occur in both with
// different codes.
K padButtonNamed(std::string_view name) {
    static constexpr std::pair<std::string_view, K> kButtons[] = {
        {"a", K::KEY_PAD_A},        {"b", K::KEY_PAD_B},         {"x", K::KEY_PAD_X},
        {"y", K::KEY_PAD_Y},        {"start", K::KEY_PAD_START}, {"left", K::KEY_PAD_LEFT},
        {"right", K::KEY_PAD_RIGHT}, {"up", K::KEY_PAD_UP},      {"down", K::KEY_PAD_DOWN},
        {"lb", K::KEY_PAD_LEFT_SHOULDER}, {"rb", K::KEY_PAD_RIGHT_SHOULDER},
    };
    return lookUp(kButtons, name);
}

}  // namespace eng
