/*
 * Turns the command line and the text of an input script into plain option and event records, or
 * into a message for the user. Both parsers stop at the first mistake and report it in their
 * result instead of printing or exiting. They share the number readers, which take a word only
 * when it is a number to its last character; the range checks sit with the callers. Nothing is
 * carried over from one call to the next.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/events/InputAction.h"
#include "platform/DesktopHostMethods.h"

namespace {

// The --level message and usageText spell this limit out as plain text, so a change here has to be
// made there too.
constexpr int kLevelCount = 48;
// A surface the game can still be seen on, and one a software renderer can hold.
constexpr int kMinSide = 200;
constexpr int kMaxSide = 8192;

using Action = CommandLineResult::Action;

// Builds a fresh result, so the options read before the mistake are dropped and the caller gets
// defaults beside the error.
CommandLineResult usageError(std::string message) {
    CommandLineResult result;
    result.action = Action::USAGE_ERROR;
    result.error = std::move(message);
    return result;
}

// Whole decimal number, nothing else on the word (no "12abc", no "").
bool parseInteger(const std::string& text, long long& out) {
    if (text.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an error left by an
    // earlier call would reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // For "12abc" end stops at the a, short of the text's end, and the word fails. out is written
    // on success alone, so the caller's value survives a bad word.
    if (errno != 0 || end != text.c_str() + text.size()) return false;
    out = value;
    return true;
}

// Works like parseInteger. strtof also reads words such as "inf" and "nan"; the isfinite test
// turns them away, so no such coordinate gets into a script event.
bool parseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

}  // namespace

// The flags, ranges and defaults here are typed by hand and parseCommandLine does not read them,
// so a new flag has to be added in both places.
std::string usageText(const std::string& programName) {
    return "Usage: " + programName + " [options]\n"
           "  --headless          run without a window on a virtual clock\n"
           "  --frames N          stop after N frames (headless default: 120, or 60 after the script)\n"
           "  --screenshot FILE   save the last frame as a PNG (in a window: with --frames)\n"
           "  --realtime          pace headless frames at wall-clock speed (a window always is)\n"
           "  --level N           start straight in level N (1 to 48)\n"
           "  --data-dir DIR      where saves live (default ~/.local/share/claw-quarry)\n"
           "  --resources DIR     the game's resource tree\n"
           "  --seed S            start the clock at S seconds (repeatable runs)\n"
           "  --script FILE       timed input: \"<frame> tap|down|move|up X Y\", \"<frame> back\",\n"
           "                      \"<frame> key NAME\" or \"<frame> pad BUTTON\"\n"
           "  --promo-url URL     base address of the promotion server (http or https)\n"
           "  --rate-url URL      page the Rate button opens (http or https)\n"
           "  --size WxH          pixels of the headless surface (default 1136x640) or of the window\n"
           "  --widgets-demo      show the reusable widgets (sliding grid, elastic button, shake)\n"
           "  --help              show this text\n"
           "  --version           show the version\n";
}

// Each pass handles one flag and, when its value is a word of its own, moves i past that word. A
// value flag given twice keeps the later value: --level 3 --level 5 starts level 5.
CommandLineResult parseCommandLine(const std::vector<std::string>& args,
                                   const std::string& defaultResources) {
    CommandLineResult result;
    CommandLineOptions& o = result.options;
    o.resourcesDir = defaultResources;

    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::string inlineValue;
        bool hasInlineValue = false;
        // The first '=' splits the word and later ones stay in the value: --script=a=b.txt gives
        // --script and a=b.txt. A word without the leading "--" is left whole, so -h=1 ends as an
        // unknown option.
        if (const size_t eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = flag.substr(eq + 1);
            flag.resize(eq);
            hasInlineValue = true;
        }
        // An inline value wins over the next word, even when it is empty. The next word is taken
        // as it stands, so in --seed -5 the -5 reaches the number check and is refused there, not
        // read as a flag.
        auto takeValue = [&](std::string& out) -> bool {
            if (hasInlineValue) {
                out = inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        auto noValue = [&]() { return !hasInlineValue; };

        // Help and version end the parse at once, so what follows them is not checked while a
        // mistake before them still counts: --help --level 99 shows the help, --level 99 --help is
        // a usage error.
        if (flag == "--help" || flag == "-h") {
            if (!noValue()) return usageError(flag + " takes no value");
            result.action = Action::HELP;
            return result;
        }
        if (flag == "--version") {
            if (!noValue()) return usageError(flag + " takes no value");
            result.action = Action::VERSION;
            return result;
        }
        if (flag == "--headless" || flag == "--realtime" || flag == "--widgets-demo") {
            if (!noValue()) return usageError(flag + " takes no value");
            (flag == "--headless" ? o.headless : flag == "--realtime" ? o.realtime : o.widgetsDemo) = true;
            continue;
        }

        std::string value;
        // Known names are settled before a value is taken, so a misspelt last word is reported as
        // unknown, not as lacking a value. A flag added to this list also needs a branch of its
        // own below; without one it would fall through to the last else and set the script path.
        const bool takesValue = flag == "--frames" || flag == "--screenshot" ||
                                flag == "--level" || flag == "--data-dir" ||
                                flag == "--resources" || flag == "--seed" ||
                                flag == "--script" || flag == "--promo-url" ||
                                flag == "--rate-url" || flag == "--size";
        if (!takesValue) return usageError("unknown option '" + args[i] + "'");
        if (!takeValue(value)) return usageError(flag + " needs a value");

        long long number = 0;
        if (flag == "--frames") {
            // The upper bound keeps the number inside an int for the cast below.
            if (!parseInteger(value, number) || number < 1 || number > 100'000'000)
                return usageError("--frames needs a whole number of at least 1, not '" + value + "'");
            o.frames = static_cast<int>(number);
        } else if (flag == "--level") {
            if (!parseInteger(value, number) || number < 1 || number > kLevelCount)
                return usageError("--level needs a level number from 1 to 48, not '" + value + "'");
            o.level = static_cast<int>(number);
        } else if (flag == "--seed") {
            if (!parseInteger(value, number) || number < 0)
                return usageError("--seed needs a whole number of seconds, not '" + value + "'");
            // seedSeconds is 0 both without the flag and after --seed 0; hasSeed tells the two
            // apart.
            o.hasSeed = true;
            o.seedSeconds = number;
        } else if (flag == "--size") {
            const size_t x = value.find('x');
            long long w = 0, h = 0;
            // For 800x600 the x is at index 3, which gives 800 and 600. "x600" fails on its empty
            // width and "800x600x2" because "600x2" is not a whole number. The npos test has to
            // come first, as the substrings are cut at x.
            if (x == std::string::npos || !parseInteger(value.substr(0, x), w) ||
                !parseInteger(value.substr(x + 1), h) || w < kMinSide || h < kMinSide || w > kMaxSide ||
                h > kMaxSide)
                return usageError("--size needs WIDTHxHEIGHT in pixels, each from 200 to 8192, not '" + value + "'");
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (flag == "--promo-url") {
            if (!isBrowserLink(value))
                return usageError("--promo-url needs an http:// or https:// address, not '" + value + "'");
            o.promoUrl = value;
        } else if (flag == "--rate-url") {
            if (!isBrowserLink(value))
                return usageError("--rate-url needs an http:// or https:// address, not '" + value + "'");
            o.rateUrl = value;
        } else {
            // --resources= arrives here with an empty value; refusing it keeps it from wiping out
            // the default directory.
            if (value.empty()) return usageError(flag + " needs a non-empty value");
            if (flag == "--screenshot") o.screenshotPath = value;
            else if (flag == "--data-dir") o.dataDir = value;
            else if (flag == "--resources") o.resourcesDir = value;
            else o.scriptPath = value;
        }
    }
    return result;
}

// Takes one line at a time: cut the comment, split into words, check the frame number, then the
// words its event needs. "30 tap 100 200 # play" leaves four words and becomes a TAP on frame 30
// at (100, 200). A text without events is a success with an empty list.
ScriptParseResult parseInputScript(const std::string& text) {
    ScriptParseResult result;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    // Drops the events read so far, so a failed parse does not hand over half a script. lineNumber
    // is captured by reference and names the line being read at the time of the call.
    auto fail = [&](const std::string& why) {
        result.ok = false;
        result.events.clear();
        result.error = "line " + std::to_string(lineNumber) + ": " + why;
        return result;
    };
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the file.
        ++lineNumber;
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;

        ScriptEvent event;
        long long frame = 0;
        if (!parseInteger(w[0], frame) || frame < 0 || frame > 100'000'000)
            return fail("frame number expected, not '" + w[0] + "'");
        event.frame = static_cast<int>(frame);
        if (w.size() < 2) return fail("event expected after the frame number");
        const std::string& name = w[1];
        if (name == "back") {
            if (w.size() != 2) return fail("'back' takes no coordinates");
            event.type = ScriptEvent::Type::BACK;
        } else if (name == "key" || name == "pad") {
            const bool key = name == "key";
            if (w.size() != 3)
                return fail(key ? "'key' needs one key name (space, enter, escape, p, left, right, up, down, 1, 2, 3)"
                                : "'pad' needs one button (a, b, x, y, start, left, right, up, down, lb, rb)");
            // Both lookups give a KeyCode, so pad buttons travel as KEY events and the player
            // needs no case for them. Either lookup answers an unknown name with KEY_NONE.
            event.type = ScriptEvent::Type::KEY;
            event.key = key ? eng::keyCodeNamed(w[2]) : eng::padButtonNamed(w[2]);
            if (event.key == eng::EventKeyboard::KeyCode::KEY_NONE)
                return fail("unknown " + std::string(key ? "key" : "pad button") + " '" + w[2] + "'");
        } else {
            // The name is settled before the coordinates are checked, so a misspelt event is
            // reported as such whatever follows it.
            if (name == "tap") event.type = ScriptEvent::Type::TAP;
            else if (name == "down") event.type = ScriptEvent::Type::DOWN;
            else if (name == "move") event.type = ScriptEvent::Type::MOVE;
            else if (name == "up") event.type = ScriptEvent::Type::UP;
            else return fail("unknown event '" + name + "' (tap, down, move, up, back, key or pad)");
            if (w.size() != 4 || !parseFloat(w[2], event.x) || !parseFloat(w[3], event.y))
                return fail("'" + name + "' needs two numbers X Y");
        }
        result.events.push_back(event);
    }
    // Lines may stand in the file in any frame order. The sort must be stable: a down and an up on
    // the same frame would otherwise be free to swap, and the touch would end before it began.
    std::stable_sort(result.events.begin(), result.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return result;
}
