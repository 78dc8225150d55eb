#pragma once
#include <string>
#include <vector>

#include "engine/events/EventKeyboard.h"

// The desktop front end's command line and its timed input script. Kept in
// the game library so the tests can drive the parsers directly.

struct CommandLineOptions {
    bool headless = false;
    // Frames to run; 0 means "until the window closes or the game ends"
    // (headless then runs kDefaultHeadlessFrames, or to a second after the
    // script's last event).
    int frames = 0;
    std::string screenshotPath;
    bool realtime = false;
    int level = 0;  // 0: start at the loading screen
    std::string dataDir;
    std::string resourcesDir;
    bool hasSeed = false;
    long long seedSeconds = 0;
    std::string scriptPath;
    std::string promoUrl;
    std::string rateUrl;  // the rating page; empty: "Rate" only logs a line
    // --size WxH: the headless surface, or the window's first size (0: the
    // default, 1136 x 640 headless, the remembered size in a window).
    int width = 0;
    int height = 0;
    bool widgetsDemo = false;  // show the reusable widgets instead of the game

    // Long enough for the loading screen to hand over to the title screen.
    static constexpr int kDefaultHeadlessFrames = 120;
};

struct CommandLineResult {
    enum class Action { RUN, HELP, VERSION, USAGE_ERROR };
    Action action = Action::RUN;
    CommandLineOptions options;
    std::string error;  // set for USAGE_ERROR: names the flag and what is wrong
};

// Parses argv[1..]. Flags take their value as the next word or after '='
// (--frames 30, --frames=30). defaultResources fills resourcesDir.
CommandLineResult parseCommandLine(const std::vector<std::string>& args,
                                   const std::string& defaultResources);
std::string usageText(const std::string& programName);

// One line of a --script file: "<frame> tap|down|move|up X Y", "<frame> back",
// "<frame> key NAME" or "<frame> pad BUTTON" (names as eng::keyCodeNamed and
// eng::padButtonNamed take them).
struct ScriptEvent {
    enum class Type { TAP, DOWN, MOVE, UP, BACK, KEY };
    int frame = 0;
    Type type = Type::TAP;
    float x = 0, y = 0;  // design units, origin lower left
    eng::EventKeyboard::KeyCode key = eng::EventKeyboard::KeyCode::KEY_NONE;  // KEY: key or pad button
};

struct ScriptParseResult {
    bool ok = true;
    std::vector<ScriptEvent> events;  // sorted by frame, file order kept within a frame
    std::string error;                // "line N: ..." when !ok
};

// '#' starts a comment; blank lines are skipped.
ScriptParseResult parseInputScript(const std::string& text);
