/*
 * Checks the two parsers behind the desktop program's start: the one for command line arguments
 * and the one for input scripts. Both return a result object instead of throwing, with either the
 * parsed values or an error text. The tests cover defaults, every accepted spelling and the limits
 * of the values, then run tables of bad input. For bad input they look for a telling part of the
 * message, not its full wording, so messages can be reworded as long as they still name the
 * problem.
 */
#include <gtest/gtest.h>

#include <cctype>

#include <ostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "tests/support/ParamName.h"

namespace {

using Action = CommandLineResult::Action;
using Args = std::vector<std::string>;

// Stands in for the caller that supplies the default resources folder; "/res" comes back unless
// --resources replaces it.
CommandLineResult parse(const Args& args) { return parseCommandLine(args, "/res"); }

TEST(CommandLine, NoArgumentsRunsTheWindowWithDefaults) {
    const CommandLineResult r = parse({});
    ASSERT_EQ(r.action, Action::RUN);
    EXPECT_FALSE(r.options.headless);
    // Zero means that no number was given. It can't clash with a real value, since --frames 0 and
    // --level 0 are both refused as arguments.
    EXPECT_EQ(r.options.frames, 0);
    EXPECT_EQ(r.options.level, 0);
    EXPECT_EQ(r.options.resourcesDir, "/res");
    EXPECT_FALSE(r.options.hasSeed);
    EXPECT_TRUE(r.options.promoUrl.empty());
    EXPECT_TRUE(r.options.rateUrl.empty());
}

TEST(CommandLine, EveryFlagWithItsValue) {
    // Flags with and without values are mixed on purpose: a flag that wrongly took the next word
    // as its value would shift all that follow. Level 48 is the highest accepted, as 49 is among
    // the bad lines.
    const CommandLineResult r =
        parse({"--headless", "--frames", "30", "--screenshot", "out.png", "--realtime", "--level",
               "48", "--data-dir", "/tmp/saves", "--resources", "/opt/res", "--seed", "0",
               "--script", "in.txt", "--promo-url", "https://promo.example",
               "--rate-url", "http://rate.example/claw-quarry", "--widgets-demo"});
    ASSERT_EQ(r.action, Action::RUN) << r.error;
    const CommandLineOptions& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.realtime);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.screenshotPath, "out.png");
    EXPECT_EQ(o.level, 48);
    EXPECT_EQ(o.dataDir, "/tmp/saves");
    EXPECT_EQ(o.resourcesDir, "/opt/res");
    // Seed 0 is a valid seed, so the number alone can't tell whether one was given; hasSeed
    // carries that.
    EXPECT_TRUE(o.hasSeed);
    EXPECT_EQ(o.seedSeconds, 0);
    EXPECT_EQ(o.scriptPath, "in.txt");
    EXPECT_EQ(o.promoUrl, "https://promo.example");
    EXPECT_EQ(o.rateUrl, "http://rate.example/claw-quarry");
    EXPECT_TRUE(o.widgetsDemo);
}

TEST(CommandLine, ValueAfterEqualsSign) {
    // The form with an equals sign must give the same result as two separate words, and both forms
    // may stand in one line.
    const CommandLineResult r = parse({"--headless", "--frames=7", "--level=1", "--seed=1700000000"});
    ASSERT_EQ(r.action, Action::RUN) << r.error;
    EXPECT_EQ(r.options.frames, 7);
    EXPECT_EQ(r.options.level, 1);
    EXPECT_EQ(r.options.seedSeconds, 1700000000);
}

TEST(CommandLine, SizeInPixels) {
    const CommandLineResult r = parse({"--headless", "--size", "2272x1280"});
    ASSERT_EQ(r.action, Action::RUN) << r.error;
    EXPECT_EQ(r.options.width, 2272);
    EXPECT_EQ(r.options.height, 1280);
    EXPECT_EQ(parse({"--headless"}).options.width, 0);  // the default size
}

// The last case puts --version after another valid flag, so it has to win wherever it stands and
// not only as the first word.
TEST(CommandLine, HelpAndVersionWinOverTheRest) {
    EXPECT_EQ(parse({"--help"}).action, Action::HELP);
    EXPECT_EQ(parse({"-h"}).action, Action::HELP);
    EXPECT_EQ(parse({"--headless", "--version"}).action, Action::VERSION);
}

// A command line that must be refused, and a piece of text its error has to contain: the flag, the
// bad value or the reason.
struct BadLine {
    Args args;
    std::string errorMentions;
};

// Shown in test names and failures as the command line itself.
void PrintTo(const BadLine& line, std::ostream* out) {
    // Each argument is put in quotes, so that an empty one still shows, as in '--frames' ''.
    // GoogleTest finds this function by its name and parameter type.
    for (size_t i = 0; i < line.args.size(); ++i) *out << (i ? " " : "") << "'" << line.args[i] << "'";
}

class CommandLineRejects : public testing::TestWithParam<BadLine> {};

// Checks the action as well as the text, so a line that is accepted or taken for a help request
// fails even if its message happens to match.
TEST_P(CommandLineRejects, WithAMessageNamingTheProblem) {
    const CommandLineResult r = parse(GetParam().args);
    EXPECT_EQ(r.action, Action::USAGE_ERROR);
    EXPECT_NE(r.error.find(GetParam().errorMentions), std::string::npos) << r.error;
}

// The values sit at or beyond the limits: 0 and 49 around the levels 1 to 48, a number of twenty
// digits that no 64-bit integer can hold, digits followed by letters, and empty strings. Sizes
// need a lower case x and both numbers, each within a sensible range.
INSTANTIATE_TEST_SUITE_P(
    BadLines, CommandLineRejects,
    testing::Values(BadLine{{"--fullscreen"}, "--fullscreen"},
                    BadLine{{"level"}, "level"},                        // positional word
                    BadLine{{"-x"}, "-x"},
                    BadLine{{"--frames"}, "needs a value"},             // value missing at the end
                    BadLine{{"--frames", "0"}, "--frames"},
                    BadLine{{"--frames", "-3"}, "--frames"},
                    BadLine{{"--frames", "12abc"}, "12abc"},
                    BadLine{{"--frames", ""}, "--frames"},
                    BadLine{{"--frames", "99999999999999999999"}, "--frames"},
                    BadLine{{"--level", "0"}, "--level"},
                    BadLine{{"--level", "49"}, "--level"},
                    BadLine{{"--level", "five"}, "five"},
                    BadLine{{"--seed", "-1"}, "--seed"},
                    BadLine{{"--seed", "1.5"}, "--seed"},
                    BadLine{{"--promo-url", "ftp://x"}, "--promo-url"},
                    BadLine{{"--promo-url", "https://"}, "--promo-url"},
                    BadLine{{"--rate-url", "javascript:alert(1)"}, "--rate-url"},
                    BadLine{{"--rate-url", "file:///etc/passwd"}, "--rate-url"},
                    BadLine{{"--rate-url"}, "--rate-url"},
                    BadLine{{"--screenshot", ""}, "--screenshot"},
                    BadLine{{"--screenshot=", "--headless"}, "--screenshot"},
                    BadLine{{"--headless=yes"}, "takes no value"},
                    BadLine{{"--size", "2272"}, "WIDTHxHEIGHT"},
                    BadLine{{"--size", "2272x"}, "WIDTHxHEIGHT"},
                    BadLine{{"--size", "100x100"}, "100x100"},          // too small to show the game
                    BadLine{{"--size", "9000x640"}, "9000x640"},
                    BadLine{{"--size", "-5x640"}, "-5x640"},
                    BadLine{{"--size", "2272X1280"}, "2272X1280"},
                    BadLine{{"--widgets-demo=2"}, "takes no value"}),
    [](const ::testing::TestParamInfo<BadLine>& info) {
        // Builds the test name from the arguments. GoogleTest requires names to be unique within
        // the suite and made of letters, digits and underscores, so a new bad line must not come
        // out the same as an existing one.
        std::string name;
        for (const std::string& arg : info.param.args) {
            const size_t start = arg.find_first_not_of('-');
            // An argument that is empty or made only of dashes has no first other character; it
            // becomes an empty word, as substr would throw if it started at npos.
            std::string word = start == std::string::npos ? "" : arg.substr(start);
            // One dash before a digit is a minus sign and is kept as a word: "-3" becomes
            // "minus3", while "--frames" and "-x" just lose their dashes. The cast is needed
            // because isdigit is undefined for negative char values.
            if (start == 1 && std::isdigit(static_cast<unsigned char>(word[0]))) word = "minus" + word;
            name += (name.empty() ? "" : "_") + test::paramName(word);
        }
        return name;
    });

TEST(InputScript, ParsesEveryEventWithCommentsAndBlankLines) {
    const ScriptParseResult r = parseInputScript(
        "# a tap on the play button, then a drag and the back key\n"
        "\n"
        "10 tap 568 200\n"
        "  20 down 100.5 50   # finger down\n"
        "21 move 120 50\n"
        "22 up 140 -5\n"
        "30 back\n");
    ASSERT_TRUE(r.ok) << r.error;
    // Seven lines give five events: the comment line and the blank one leave nothing behind.
    // Leading spaces and a comment after an event are accepted as well.
    ASSERT_EQ(r.events.size(), 5u);
    EXPECT_EQ(r.events[0].type, ScriptEvent::Type::TAP);
    EXPECT_EQ(r.events[0].frame, 10);
    EXPECT_FLOAT_EQ(r.events[0].x, 568);
    EXPECT_FLOAT_EQ(r.events[1].x, 100.5f);
    EXPECT_EQ(r.events[2].type, ScriptEvent::Type::MOVE);
    EXPECT_EQ(r.events[3].type, ScriptEvent::Type::UP);
    // Coordinates may be negative, unlike frame numbers, so a drag can end outside the screen.
    EXPECT_FLOAT_EQ(r.events[3].y, -5);
    EXPECT_EQ(r.events[4].type, ScriptEvent::Type::BACK);
}

TEST(InputScript, EventsAreOrderedByFrameKeepingFileOrderWithinAFrame) {
    // The frames come as 5, 2, 5, 2. Sorting must be stable: down stays before move in frame 2,
    // and up before back in frame 5. Otherwise a touch could move before it began.
    const ScriptParseResult r = parseInputScript("5 up 1 1\n2 down 1 1\n5 back\n2 move 2 2\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.events.size(), 4u);
    EXPECT_EQ(r.events[0].type, ScriptEvent::Type::DOWN);
    EXPECT_EQ(r.events[1].type, ScriptEvent::Type::MOVE);
    EXPECT_EQ(r.events[2].type, ScriptEvent::Type::UP);
    EXPECT_EQ(r.events[3].type, ScriptEvent::Type::BACK);
}

TEST(InputScript, KeysAndPadButtonsByName) {
    using K = eng::EventKeyboard::KeyCode;
    // The word before the name matters: "key left" and "pad left" give different codes. Escape
    // gives the same code as the back key.
    const std::vector<std::pair<std::string, K>> cases = {
        {"key space", K::KEY_SPACE},  {"key enter", K::KEY_ENTER},      {"key escape", K::KEY_BACK},
        {"key p", K::KEY_P},          {"key left", K::KEY_LEFT_ARROW},  {"key right", K::KEY_RIGHT_ARROW},
        {"key up", K::KEY_UP_ARROW},  {"key down", K::KEY_DOWN_ARROW},  {"key 1", K::KEY_1},
        {"key 2", K::KEY_2},          {"key 3", K::KEY_3},              {"pad a", K::KEY_PAD_A},
        {"pad b", K::KEY_PAD_B},      {"pad x", K::KEY_PAD_X},          {"pad y", K::KEY_PAD_Y},
        {"pad start", K::KEY_PAD_START}, {"pad left", K::KEY_PAD_LEFT}, {"pad right", K::KEY_PAD_RIGHT},
        {"pad up", K::KEY_PAD_UP},    {"pad down", K::KEY_PAD_DOWN},    {"pad lb", K::KEY_PAD_LEFT_SHOULDER},
        {"pad rb", K::KEY_PAD_RIGHT_SHOULDER},
    };
    for (const auto& [line, key] : cases) {
        const ScriptParseResult r = parseInputScript("7 " + line + "\n");
        // Asserted before events[0] is read, which would be out of range if the line had been
        // refused.
        ASSERT_TRUE(r.ok) << line << ": " << r.error;
        ASSERT_EQ(r.events.size(), 1u);
        EXPECT_EQ(r.events[0].type, ScriptEvent::Type::KEY);
        EXPECT_EQ(r.events[0].key, key) << line;
        EXPECT_EQ(r.events[0].frame, 7);
    }
}

// A script with nothing to do is no error, so ok has to be checked apart from the number of
// events.
TEST(InputScript, EmptyScriptIsValid) {
    const ScriptParseResult r = parseInputScript("# nothing\n\n");
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.events.empty());
}

TEST(InputScript, RejectsBadLinesNamingTheLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"tap 1 2\n", "line 1"},                 // no frame number
        {"1 tap 1 2\n-1 back\n", "line 2"},      // negative frame
        {"1 tap 1\n", "two numbers"},
        {"1 tap 1 2 3\n", "two numbers"},
        {"1 tap x 2\n", "two numbers"},
        {"1 back 3 4\n", "no coordinates"},
        {"1 swipe 1 2\n", "swipe"},
        {"1\n", "event expected"},
        {"1.5 back\n", "1.5"},
        {"1 key\n", "one key name"},
        {"1 key f11\n", "unknown key 'f11'"},   // the window's own key, not the game's
        {"1 key Space\n", "unknown key"},       // names are lower case
        {"1 pad z\n", "unknown pad button 'z'"},
        {"1 pad a b\n", "one button"},
    };
    for (const auto& [text, mention] : cases) {
        const ScriptParseResult r = parseInputScript(text);
        EXPECT_FALSE(r.ok) << text;
        // Nothing is handed over from a bad script, not even the good lines before the error, so a
        // caller can't replay half of it.
        EXPECT_TRUE(r.events.empty()) << text;
        EXPECT_NE(r.error.find(mention), std::string::npos) << text << " -> " << r.error;
    }
}

}  // namespace
