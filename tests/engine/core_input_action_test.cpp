// Keys, pad buttons and the actions the screens see.
#include <gtest/gtest.h>

#include "engine/events/InputAction.h"

namespace {

using eng::InputAction;
using K = eng::EventKeyboard::KeyCode;

// Runs every listed key through inputActionOf, so that screens can act on a meaning without
// knowing the device. Several keys may share one action, but a key gives just one: both shoulder
// buttons and KEY_3 give POWER_UP_3.
TEST(InputAction, KeyboardAndPadMeanTheSameThings) {
    // A new key belongs in the row of its action; the NONE row pins keys that must stay without
    // one.
    const std::vector<std::pair<InputAction, std::vector<K>>> table = {
        {InputAction::CONFIRM, {K::KEY_SPACE, K::KEY_ENTER, K::KEY_PAD_A}},
        {InputAction::BACK, {K::KEY_BACK, K::KEY_PAD_B}},
        {InputAction::PAUSE, {K::KEY_P, K::KEY_PAD_START}},
        {InputAction::LEFT, {K::KEY_LEFT_ARROW, K::KEY_PAD_LEFT}},
        {InputAction::RIGHT, {K::KEY_RIGHT_ARROW, K::KEY_PAD_RIGHT}},
        {InputAction::UP, {K::KEY_UP_ARROW, K::KEY_PAD_UP}},
        {InputAction::DOWN, {K::KEY_DOWN_ARROW, K::KEY_PAD_DOWN}},
        {InputAction::POWER_UP_1, {K::KEY_1, K::KEY_PAD_X}},
        {InputAction::POWER_UP_2, {K::KEY_2, K::KEY_PAD_Y}},
        {InputAction::POWER_UP_3, {K::KEY_3, K::KEY_PAD_LEFT_SHOULDER, K::KEY_PAD_RIGHT_SHOULDER}},
        {InputAction::FOCUS_LOST, {K::KEY_FOCUS_LOST}},
        // F11 belongs to the window; other keys mean nothing.
        {InputAction::NONE, {K::KEY_F11, K::KEY_OTHER, K::KEY_NONE}},
    };
    // The key is printed as a number because a scoped enum has no stream output of its own.
    for (const auto& [action, keys] : table)
        for (K key : keys) EXPECT_EQ(eng::inputActionOf(key), action) << static_cast<int>(key);
}

}  // namespace
