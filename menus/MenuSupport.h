#pragma once
#include <string>

#include "app/GameFont.h"
#include "engine/base/Types.h"

namespace eng {
class Label;
class Node;
class Sprite;
}  // namespace eng
class CustomMenuItemSprite;

// Small pieces the three menu screens share.
namespace menus {

constexpr const char* kFont = kGameFont;
constexpr const char* kClickSound = "sound/click.wav";
constexpr const char* kStartSound = "sound/start_game.wav";

// A one-shot effect. The sound switch is not consulted: the effects volume that
// the title screen sets decides whether it is heard.
void playEffect(const char* path);

eng::Sprite* frameSprite(const std::string& frameName);
// A label in the game's font.
eng::Label* label(const std::string& text, float size);

// The centre of the visible area.
eng::Vec2 visibleCentre(const eng::Size& visibleSize, const eng::Vec2& visibleOrigin);

}  // namespace menus
