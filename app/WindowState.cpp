/*
 * Turns the window state into text and back, and keeps that text in a file. Parsing is all or
 * nothing: a bad line, an unknown name, a value out of range or a missing entry rejects the whole
 * text, so callers never get a half-filled state. Loading passes the parser's reason to the log,
 * and saving goes through a temporary file.
 */
#include "app/WindowState.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"

namespace {

// strtol reports overflow only through errno, so that is cleared first. The end pointer must reach
// the end of the word: "12px" stops at "p" and fails. On failure out is left untouched.
bool wholeNumber(const std::string& word, long& out) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || end != word.c_str() + word.size()) return false;
    out = value;
    return true;
}

}  // namespace

std::optional<WindowState> parseWindowState(const std::string& text, std::string* why) {
    auto fail = [why](const std::string& reason) -> std::optional<WindowState> {
        if (why) *why = reason;
        return std::nullopt;
    };
    WindowState state;
    // One flag per entry of kKeys. Entries may come in any order, and a repeated one overwrites
    // the earlier value.
    bool seen[5] = {};
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key, value, extra;
        if (!(words >> key)) continue;
        // "x 120 9" fails on the extra word, while a trailing carriage return counts as white
        // space and passes.
        if (!(words >> value) || (words >> extra)) return fail("'" + line + "' is not 'name value'");
        long number = 0;
        if (!wholeNumber(value, number)) return fail("'" + value + "' is not a whole number");
        static const char* const kKeys[] = {"x", "y", "width", "height", "fullscreen"};
        // The index drives all that follows: "height 500" gives k = 3, is checked as a side and
        // lands in state.height.
        int k = 0;
        while (k < 5 && key != kKeys[k]) ++k;
        if (k == 5) return fail("unknown entry '" + key + "'");
        seen[k] = true;
        const bool offset = k < 2, side = k == 2 || k == 3;
        if (offset && (number < -WindowState::kMaxOffset || number > WindowState::kMaxOffset))
            return fail(key + " " + value + " lies off any screen");
        if (side && (number < WindowState::kMinSide || number > WindowState::kMaxSide))
            return fail(key + " " + value + " is no window size");
        if (k == 4 && number != 0 && number != 1) return fail("fullscreen is 0 or 1, not " + value);
        // The range checks above make this narrowing from long lossless.
        const int v = static_cast<int>(number);
        switch (k) {
            case 0: state.x = v; break;
            case 1: state.y = v; break;
            case 2: state.width = v; break;
            case 3: state.height = v; break;
            default: state.fullscreen = v == 1; break;
        }
    }
    for (int k = 0; k < 5; ++k)
        if (!seen[k]) return fail("an entry is missing");
    return state;
}

// Ranges are not checked here: a default state, with width 0, is written but refused when parsed.
std::string formatWindowState(const WindowState& s) {
    return "x " + std::to_string(s.x) + "\ny " + std::to_string(s.y) + "\nwidth " + std::to_string(s.width) +
           "\nheight " + std::to_string(s.height) + "\nfullscreen " + (s.fullscreen ? "1" : "0") + "\n";
}

std::optional<WindowState> loadWindowState(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;  // the first start, or deleted: nothing to say
    std::ostringstream text;
    text << in.rdbuf();
    std::string why;
    std::optional<WindowState> state = parseWindowState(text.str(), &why);
    if (!state) eng::log("Window state %s ignored: %s", path.c_str(), why.c_str());
    return state;
}

bool saveWindowState(const std::string& path, const WindowState& state) {
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << formatWindowState(state);
        // Pushes the buffered text out now, so that a full disk shows in the check below. The
        // enclosing block then closes the file before the rename.
        out.flush();
        if (!out) {
            eng::log("Window state could not be written to %s", temporary.c_str());
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        eng::log("Window state could not be moved to %s", path.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
