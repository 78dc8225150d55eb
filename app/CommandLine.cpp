/*
 * Turns the program's argument words into a CommandLineResult and the text of an input script into
 * ScriptEvents sorted by frame. parseCommandLine walks the words once and looks each flag up in
 * three tables in turn: flags that end the parse, switches, and flags with a value, whose handlers
 * check the text and write it into the options. parseInputScript works line by line with the same
 * number parsers. Both stop at the first mistake and hand it back as text in their result, so
 * printing it and choosing an exit code are left to the caller.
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

// The number is also written out in the usage text and in setLevel's error message; change all
// three together.
constexpr int kLevelCount = 48;
// A surface the game can still be seen on, and one a software renderer can hold.
constexpr int kMinSide = 200;
// Both bounds are themselves allowed. setSize's error message repeats them as text.
constexpr int kMaxSide = 8192;

using Action = CommandLineResult::Action;

// The result is a new one, so its options are all defaults: whatever flags were accepted before
// the mistake is dropped.
CommandLineResult usageError(std::string message) {
    CommandLineResult result;
    result.action = Action::USAGE_ERROR;
    result.error = std::move(message);
    return result;
}

// Whole decimal number, nothing else on the word (no "12abc", no "").
bool parseInteger(const std::string& text, long long& out) {
    if (text.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number fail.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // The end pointer must reach the end of the word: "12abc" stops at 'a' and is refused. out is
    // written only after this test, so a failed parse leaves the caller's value alone.
    if (errno != 0 || end != text.c_str() + text.size()) return false;
    out = value;
    return true;
}

bool parseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // strtof reads "inf" and "nan" without an error, hence the extra test for a finite value.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

}  // namespace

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

namespace {

// What a flag's value does to the options; an empty string means accepted,
// anything else is the usage error to print.
using ValueHandler = std::string (*)(const std::string& value, CommandLineOptions& o);

// Zero is refused because the options use 0 for "no limit given". The upper bound keeps the cast
// to int in range.
std::string setFrames(const std::string& value, CommandLineOptions& o) {
    long long number = 0;
    if (!parseInteger(value, number) || number < 1 || number > 100'000'000)
        return "--frames needs a whole number of at least 1, not '" + value + "'";
    o.frames = static_cast<int>(number);
    return {};
}

// Level 0 is refused here because the options use it for "start at the loading screen".
std::string setLevel(const std::string& value, CommandLineOptions& o) {
    long long number = 0;
    if (!parseInteger(value, number) || number < 1 || number > kLevelCount)
        return "--level needs a level number from 1 to 48, not '" + value + "'";
    o.level = static_cast<int>(number);
    return {};
}

std::string setSeed(const std::string& value, CommandLineOptions& o) {
    long long number = 0;
    if (!parseInteger(value, number) || number < 0)
        return "--seed needs a whole number of seconds, not '" + value + "'";
    // A separate flag is needed because 0 is a valid seed and also the field's default.
    o.hasSeed = true;
    o.seedSeconds = number;
    return {};
}

std::string setSize(const std::string& value, CommandLineOptions& o) {
    // Splits at the first 'x': "900x500" has it at index 3, giving "900" and "500". "900x500x2"
    // leaves "500x2" for the height, which parseInteger refuses, as it does an empty half. The
    // missing 'x' is tested first, before x is used as a position. Width and height are stored
    // only once both have passed.
    const size_t x = value.find('x');
    long long w = 0, h = 0;
    if (x == std::string::npos || !parseInteger(value.substr(0, x), w) ||
        !parseInteger(value.substr(x + 1), h) || w < kMinSide || h < kMinSide || w > kMaxSide ||
        h > kMaxSide)
        return "--size needs WIDTHxHEIGHT in pixels, each from 200 to 8192, not '" + value + "'";
    o.width = static_cast<int>(w);
    o.height = static_cast<int>(h);
    return {};
}

// A link the game later opens in the browser: only http and https, so a
// command line cannot make it start a file or another scheme's handler.
std::string setLink(const char* flag, const std::string& value, std::string& out) {
    if (!isBrowserLink(value)) return std::string(flag) + " needs an http:// or https:// address, not '" + value + "'";
    out = value;
    return {};
}

// Refuses only an empty value, as "--script=" would give; whether the path exists is not looked at
// here.
std::string setPath(const char* flag, const std::string& value, std::string& out) {
    if (value.empty()) return std::string(flag) + " needs a non-empty value";
    out = value;
    return {};
}

struct ValueFlag {
    const char* name;
    ValueHandler apply;
};

// The lambdas capture nothing, which lets them convert to the plain function pointer ValueHandler;
// each one ties a flag to its option field and to the name shown in errors. A new flag needs a row
// here and its own line in usageText.
constexpr ValueFlag kValueFlags[] = {
    {"--frames", setFrames},
    {"--level", setLevel},
    {"--seed", setSeed},
    {"--size", setSize},
    {"--promo-url", [](const std::string& v, CommandLineOptions& o) { return setLink("--promo-url", v, o.promoUrl); }},
    {"--rate-url", [](const std::string& v, CommandLineOptions& o) { return setLink("--rate-url", v, o.rateUrl); }},
    {"--screenshot", [](const std::string& v, CommandLineOptions& o) { return setPath("--screenshot", v, o.screenshotPath); }},
    {"--data-dir", [](const std::string& v, CommandLineOptions& o) { return setPath("--data-dir", v, o.dataDir); }},
    {"--resources", [](const std::string& v, CommandLineOptions& o) { return setPath("--resources", v, o.resourcesDir); }},
    {"--script", [](const std::string& v, CommandLineOptions& o) { return setPath("--script", v, o.scriptPath); }},
};

// A pointer to member lets one statement in parseCommandLine set whichever switch was found.
struct SwitchFlag {
    const char* name;
    bool CommandLineOptions::*field;
};

constexpr SwitchFlag kSwitches[] = {
    {"--headless", &CommandLineOptions::headless},
    {"--realtime", &CommandLineOptions::realtime},
    {"--widgets-demo", &CommandLineOptions::widgetsDemo},
};

// Flags that end the parse with an action of their own.
struct FinalFlag {
    const char* name;
    Action action;
};

constexpr FinalFlag kFinalFlags[] = {
    {"--help", Action::HELP},
    {"-h", Action::HELP},
    {"--version", Action::VERSION},
};

// Works on each of the three tables since it needs nothing but a name member. The match is exact,
// so "--frame" does not stand for "--frames"; the result points into the table, or is null when no
// row fits.
template <typename Table>
auto findFlag(const Table& table, const std::string& name) -> decltype(&table[0]) {
    for (const auto& entry : table)
        if (name == entry.name) return &entry;
    return nullptr;
}

}  // namespace

// A flag given twice keeps its last value: "--level 3 --level 5" starts level 5. The default
// resource directory goes in before the loop so that --resources can replace it.
CommandLineResult parseCommandLine(const std::vector<std::string>& args,
                                   const std::string& defaultResources) {
    CommandLineResult result;
    CommandLineOptions& o = result.options;
    o.resourcesDir = defaultResources;

    for (size_t i = 0; i < args.size(); ++i) {
        // "--flag=value" and "--flag value" mean the same.
        std::string flag = args[i];
        std::string value;
        bool hasInlineValue = false;
        // Only words starting with "--" are split, and at the first '=', so a link with '=' in its
        // query stays whole. "--size=900x500" has it at index 6, giving the flag "--size" and the
        // value "900x500". The value must be copied out before resize cuts it off.
        if (const size_t eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag.resize(eq);
            hasInlineValue = true;
        }

        // Takes effect at once: words after --help are not checked, while a mistake before it has
        // already ended the parse.
        if (const FinalFlag* final = findFlag(kFinalFlags, flag)) {
            if (hasInlineValue) return usageError(flag + " takes no value");
            result.action = final->action;
            return result;
        }
        if (const SwitchFlag* on = findFlag(kSwitches, flag)) {
            if (hasInlineValue) return usageError(flag + " takes no value");
            o.*(on->field) = true;
            continue;
        }
        const ValueFlag* valued = findFlag(kValueFlags, flag);
        // Quotes the word as typed, with any "=value" part. Words that are not flags end here too,
        // since the program takes no positional arguments.
        if (!valued) return usageError("unknown option '" + args[i] + "'");
        if (!hasInlineValue) {
            if (i + 1 >= args.size()) return usageError(flag + " needs a value");
            // Stepping i keeps the loop from reading the value as a flag. The word is taken
            // whatever it looks like, so "--seed -5" reaches setSeed and is refused there.
            value = args[++i];
        }
        if (std::string error = valued->apply(value, o); !error.empty()) return usageError(std::move(error));
    }
    return result;
}

ScriptParseResult parseInputScript(const std::string& text) {
    ScriptParseResult result;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    // Reads lineNumber at the moment of the call and clears the events gathered so far, so a
    // script with one bad line yields none.
    auto fail = [&](const std::string& why) {
        result.ok = false;
        result.events.clear();
        result.error = "line " + std::to_string(lineNumber) + ": " + why;
        return result;
    };
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line in the file.
        ++lineNumber;
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        // Splitting on white space also drops the '\r' that getline leaves at the end of a line
        // with Windows line ends.
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;

        ScriptEvent event;
        long long frame = 0;
        // Frame 0 is allowed because the player counts frames from 0; the upper limit is the one
        // setFrames uses.
        if (!parseInteger(w[0], frame) || frame < 0 || frame > 100'000'000)
            return fail("frame number expected, not '" + w[0] + "'");
        event.frame = static_cast<int>(frame);
        if (w.size() < 2) return fail("event expected after the frame number");
        const std::string& name = w[1];
        if (name == "back") {
            if (w.size() != 2) return fail("'back' takes no coordinates");
            event.type = ScriptEvent::Type::BACK;
        } else if (name == "key" || name == "pad") {
            // Keys and pad buttons become the same KEY event; the two words differ only in which
            // name table is asked.
            const bool key = name == "key";
            if (w.size() != 3)
                return fail(key ? "'key' needs one key name (space, enter, escape, p, left, right, up, down, 1, 2, 3)"
                                : "'pad' needs one button (a, b, x, y, start, left, right, up, down, lb, rb)");
            event.type = ScriptEvent::Type::KEY;
            event.key = key ? eng::keyCodeNamed(w[2]) : eng::padButtonNamed(w[2]);
            if (event.key == eng::EventKeyboard::KeyCode::KEY_NONE)
                return fail("unknown " + std::string(key ? "key" : "pad button") + " '" + w[2] + "'");
        } else {
            if (name == "tap") event.type = ScriptEvent::Type::TAP;
            else if (name == "down") event.type = ScriptEvent::Type::DOWN;
            else if (name == "move") event.type = ScriptEvent::Type::MOVE;
            else if (name == "up") event.type = ScriptEvent::Type::UP;
            else return fail("unknown event '" + name + "' (tap, down, move, up, back, key or pad)");
            // The word count is tested first, because w[2] and w[3] exist only when it is 4. The
            // coordinates have no range check.
            if (w.size() != 4 || !parseFloat(w[2], event.x) || !parseFloat(w[3], event.y))
                return fail("'" + name + "' needs two numbers X Y");
        }
        result.events.push_back(event);
    }
    // The sort must be stable: a "down" and an "up" written for the same frame have to stay in
    // that order. Lines for frames 10, 5, 10 come out as 5, then the two 10s as written.
    std::stable_sort(result.events.begin(), result.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return result;
}
