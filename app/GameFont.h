#pragma once

// The font of every text the game shows.
inline constexpr const char* kGameFont = "fonts/UTM Colossalis.ttf";
