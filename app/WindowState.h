#pragma once
#include <optional>
#include <string>

// Where the game's window was when it last closed: its place and size as a
// plain window, and whether it was fullscreen. Kept in a small text file of
// its own in the writable directory, apart from the player's settings store,
// so that a broken or foreign file can never cost the player anything:
//
//     x 120
//     y 80
//     width 900
//     height 500
//     fullscreen 0
struct WindowState {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool fullscreen = false;

    static constexpr const char* kFileName = "window-state";
    // Smaller windows cannot show the game; larger ones are no real screen.
    static constexpr int kMinSide = 200;
    static constexpr int kMaxSide = 16384;
    static constexpr int kMaxOffset = 65536;
};

// Nothing when the text is not a whole, sensible state; the reason goes to why.
std::optional<WindowState> parseWindowState(const std::string& text, std::string* why = nullptr);
std::string formatWindowState(const WindowState& state);

// Reads the file; nothing (and a log line, unless the file is simply absent)
// when it cannot be used.
std::optional<WindowState> loadWindowState(const std::string& path);
// Writes a new file beside it and renames it over the old one, so a crash
// mid-write leaves the last good state. False (and a log line) on failure.
bool saveWindowState(const std::string& path, const WindowState& state);
