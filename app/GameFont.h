#pragma once
#include <string>

#include "engine/render/Label.h"

// The font of every text the game shows.
inline constexpr const char* kGameFont = "fonts/UTM Colossalis.ttf";

// A text of the game in its own font: one way to open the font file, so a
// missing font is reported the same way on every screen.
inline eng::Label* gameLabel(const std::string& text, float size) {
    return eng::Label::createWithTTF(text, kGameFont, size);
}
