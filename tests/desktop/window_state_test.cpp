// The small file that remembers the window between starts.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/WindowState.h"

namespace {

// Each test passes a name of its own, so their files do not collide in the shared temp folder.
std::string scratch(const std::string& name) { return testing::TempDir() + "cq-window-" + name; }

// The unnamed stream closes at the end of the statement, so the text is on disk before a test
// loads it.
void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(WindowState, WrittenAndReadBack) {
    const std::string path = scratch("roundtrip");
    // A negative x has to survive the trip through text, as has a y larger than the window is
    // high.
    const WindowState state{-40, 1200, 1600, 900, true};
    ASSERT_TRUE(saveWindowState(path, state));
    const std::optional<WindowState> back = loadWindowState(path);
    // An ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->x, -40);
    EXPECT_EQ(back->y, 1200);
    EXPECT_EQ(back->width, 1600);
    EXPECT_EQ(back->height, 900);
    EXPECT_TRUE(back->fullscreen);
    std::remove(path.c_str());
}

TEST(WindowState, EntriesInAnyOrderWithBlankLines) {
    const auto s = parseWindowState("\nfullscreen 0\nheight 500\n\nwidth 900\ny 3\nx 7\n");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->x, 7);
    EXPECT_EQ(s->width, 900);
    EXPECT_FALSE(s->fullscreen);
}

TEST(WindowState, AnythingOffIsIgnoredWithTheReason) {
    // Four valid entries without the fullscreen one, so that a row can append just the line it
    // wants to test.
    const std::string good = "x 1\ny 2\nwidth 900\nheight 500\n";
    // Each row pairs a text with words its reason must contain. The last row passes a length of 5
    // to keep the embedded zero byte and the newline after it; without the length the string would
    // end at "x 1".
    const std::pair<std::string, std::string> cases[] = {
        {"", "missing"},
        {good, "missing"},                                     // no fullscreen line
        {good + "fullscreen 2\n", "fullscreen"},
        {good + "fullscreen yes\n", "yes"},
        {"x 1\ny 2\nwidth 10\nheight 500\nfullscreen 0\n", "width 10"},
        {"x 1\ny 2\nwidth 900\nheight 99999\nfullscreen 0\n", "height 99999"},
        {"x 99999999\ny 2\nwidth 900\nheight 500\nfullscreen 0\n", "off any screen"},
        {good + "fullscreen 0\ncolour 3\n", "colour"},
        {good + "fullscreen 0 1\n", "name value"},
        {std::string("x 1\0\ny", 5), "whole number"},
    };
    for (const auto& [text, reason] : cases) {
        std::string why;
        EXPECT_FALSE(parseWindowState(text, &why)) << text;
        EXPECT_NE(why.find(reason), std::string::npos) << text << " -> " << why;
    }
}

TEST(WindowState, AMissingFileIsAFirstStartAndABrokenOneIsLeftAlone) {
    // A missing file and unreadable content give the same empty result, so a caller needs a single
    // fallback.
    EXPECT_FALSE(loadWindowState(scratch("never-written")));
    const std::string path = scratch("broken");
    write(path, "\x89PNG not ours");
    EXPECT_FALSE(loadWindowState(path));
    // Saving over it replaces it whole.
    ASSERT_TRUE(saveWindowState(path, WindowState{0, 0, 900, 500, false}));
    EXPECT_TRUE(loadWindowState(path));
    std::remove(path.c_str());
}

TEST(WindowState, ADataPathThatIsNoFolderFailsWithoutAThrow) {
    // A file where the folder should be: no one, not even root, writes below it.
    const std::string notADir = scratch("plain-file");
    write(notADir, "x");
    // The false has to come back as a return value: an exception leaving this call would fail the
    // test.
    EXPECT_FALSE(saveWindowState(notADir + "/" + WindowState::kFileName, WindowState{0, 0, 900, 500, false}));
    std::remove(notADir.c_str());
}

}  // namespace
