// The claw-quarry executable as a user runs it: exit codes, messages, the
// headless screenshot and its determinism.
#include <gtest/gtest.h>

#include <spawn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this itself. runProgram walks it up to its closing
// null pointer.
extern char** environ;

namespace {

// A constant with the life of the process, so the pointer runProgram puts into argv from it stays
// valid for each spawn.
const std::string kProgram = std::string(CQ_BINARY_DIR) + "/claw-quarry";

struct ProgramRun {
    // Stays -1 when the program could not be started at all, a value that none of the expected
    // codes 0, 1 and 2 can match.
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// A file that cannot be opened reads as an empty string, not as an error, so callers check the
// content before they rely on it. Binary mode keeps the bytes as they are on disk.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the program with the given arguments in our environment, on SDL's
// dummy drivers, or with no display at all when asked.
ProgramRun runProgram(const std::vector<std::string>& args, bool withoutDisplay = false) {
    // The process id keeps test processes that run side by side out of each other's log. Runs
    // within one process can share the name because each waits for its child and deletes the log
    // before returning.
    const std::string outPath = testing::TempDir() + "cq-front-end-" + std::to_string(getpid()) + ".log";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        // rfind with position 0 can match only at the start, so this is a prefix test. "DISPLAY="
        // therefore does not cover "WAYLAND_DISPLAY=", which needs a test of its own.
        const bool display = var.rfind("DISPLAY=", 0) == 0 || var.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
                             var.rfind("SDL_VIDEODRIVER=", 0) == 0;
        if (display) continue;
        env.push_back(var);
    }
    // A window, when one is asked for, never reaches a real screen.
    if (!withoutDisplay) env.push_back("SDL_VIDEODRIVER=dummy");
    env.push_back("SDL_AUDIODRIVER=dummy");
    // posix_spawn takes pointers to non-const char, hence the casts. The pointers borrow from
    // kProgram and args, which both outlive the call.
    std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Pointers are taken only once env has its last entry; a later push_back could move the
    // strings and leave them dangling.
    std::vector<char*> envp;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The order matters: descriptor 1 is opened on the log first and then duplicated onto 2. Both
    // then share one file offset, so messages and errors follow each other in the log and do not
    // overwrite one another.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    ProgramRun run;
    if (posix_spawn(&pid, kProgram.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child killed by a signal reports 128 plus the signal number, as shells do: an abort,
        // signal 6, gives 134. A crash thus cannot pass for one of the small exit codes the tests
        // expect.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    // Read only after waitpid has returned, when the child has written all it will write.
    run.output = readAll(outPath);
    std::remove(outPath.c_str());
    return run;
}

// Compares the eight signature bytes and asks for at least one byte more, so an empty string from
// a missing file is refused.
bool isPng(const std::string& bytes) {
    return bytes.size() > 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

TEST(FrontEnd, HelpAndVersionExitZero) {
    const ProgramRun help = runProgram({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Looks for each flag as plain text anywhere in the output, so the layout of the help may
    // change freely while a dropped flag is still named in the failure.
    for (const char* flag : {"--headless", "--frames", "--screenshot", "--realtime", "--level",
                             "--data-dir", "--resources", "--seed", "--script", "--promo-url",
                             "--rate-url", "--widgets-demo", "--help", "--version"})
        EXPECT_NE(help.output.find(flag), std::string::npos) << flag << " missing from --help";
    const ProgramRun version = runProgram({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.output.find(CQ_VERSION), std::string::npos);
}

TEST(FrontEnd, BadCommandLinesPrintUsageAndExitTwo) {
    const std::string badScript = testing::TempDir() + "cq-bad-script.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program opens it. The line has one number after its verb, where the script
    // lines used further down have two.
    std::ofstream(badScript) << "5 tap 10\n";
    // One case for each way to fail: an unknown flag, a value that is no number, a level out of
    // range, a missing resource folder, a missing script and a malformed one. All must end the
    // same way, with code 2 and the usage text.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--frames", "zero"},
        {"--level", "49"},
        {"--headless", "--resources", "/nonexistent/cq-resources"},
        {"--headless", "--script", "/nonexistent/cq-script.txt"},
        {"--headless", "--script", badScript},
    };
    for (const auto& args : cases) {
        const ProgramRun run = runProgram(args);
        // The "--bogus" case has a single argument, so the second is looked up only when there is
        // one.
        EXPECT_EQ(run.exitCode, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_NE(run.output.find("Usage:"), std::string::npos) << run.output;
    }
    std::remove(badScript.c_str());
}

TEST(FrontEnd, WithoutADisplayItSuggestsHeadless) {
    // With the display variables stripped and no dummy driver put in their place, the program has
    // nowhere to open its window. Code 1 sets this apart from the 2 of a bad command line.
    const ProgramRun run = runProgram({}, /*withoutDisplay=*/true);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("--headless --screenshot out.png"), std::string::npos) << run.output;
}

// Gives each test an empty folder of its own. GoogleTest builds a new fixture for each test and
// destroys it even when an ASSERT leaves the body early, so profiles and pictures do not leak from
// one test into the next.
class FrontEndHeadless : public testing::Test {
protected:
    FrontEndHeadless() : dir_(testing::TempDir() + "cq-front-end-" + std::to_string(getpid())) {
        std::filesystem::create_directories(dir_);
    }
    ~FrontEndHeadless() override { std::filesystem::remove_all(dir_); }
    std::string dir_;
};

TEST_F(FrontEndHeadless, WritesTheScreenshotOfTheLastFrame) {
    const ProgramRun run = runProgram({"--headless", "--frames", "30", "--screenshot", dir_ + "/a.png",
                                "--data-dir", dir_});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(isPng(readAll(dir_ + "/a.png")));
    // dir_ is passed without a closing slash, and the program is expected to print it with one.
    EXPECT_NE(run.output.find("Loaded file path: " + dir_ + "/"), std::string::npos) << run.output;
}

TEST_F(FrontEndHeadless, LevelFlagStartsStraightInLevelPlay) {
    const ProgramRun run = runProgram({"--headless", "--level", "3", "--frames", "5", "--data-dir", dir_});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Level play announces itself to the tracker when it is set up.
    EXPECT_NE(run.output.find("tracker: Game Scene Level 3"), std::string::npos) << run.output;
}

// A store the game cannot use is said once a session: one line in the log is
// what a player reading it needs, two read as two different faults.
TEST_F(FrontEndHeadless, AStoreItCannotOpenIsReportedOnce) {
    std::filesystem::create_directories(dir_ + "/settings.sqlite");  // a folder where the file belongs
    const ProgramRun run = runProgram({"--headless", "--frames", "150", "--data-dir", dir_});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    size_t lines = 0;
    for (size_t at = run.output.find("Settings store "); at != std::string::npos;
         at = run.output.find("Settings store ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << run.output;
    EXPECT_TRUE(std::filesystem::is_directory(dir_ + "/settings.sqlite"));
}

TEST_F(FrontEndHeadless, SavesLandInTheDataDirectory) {
    // The "profile" folder does not exist yet; the fixture made only its parent, so the program
    // has to create it.
    const ProgramRun run = runProgram({"--headless", "--frames", "5", "--data-dir", dir_ + "/profile"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/profile/settings.sqlite"));
}

// The window loop itself, on SDL's dummy video driver: a "window" without a
// display, 900 x 500 as the game opens it, left after --frames.
TEST_F(FrontEndHeadless, WindowLoopStopsAfterItsFramesAndSavesTheWindowSizedFrame) {
    // There is no --headless here, so the real window loop runs, on the dummy video driver that
    // runProgram sets.
    const ProgramRun run = runProgram({"--frames", "40", "--screenshot", dir_ + "/a.png", "--data-dir", dir_,
                                       "--seed", "1700000000"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string png = readAll(dir_ + "/a.png");
    ASSERT_TRUE(isPng(png));
    // Width and height are the big-endian words at 16 and 20 of the header.
    auto word = [&](size_t at) {
        // The casts to uint8_t matter where char is signed. 900 is stored as 00 00 03 84, and 3 *
        // 256 + 132 = 900; without the cast, 0x84 would extend to 0xFFFFFF84 and spoil the upper
        // bytes.
        return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) |
               (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(word(16), 900u);
    EXPECT_EQ(word(20), 500u);
}

TEST_F(FrontEndHeadless, SameSeedAndScriptGiveTheSamePicture) {
    // The "#" line also checks that the script reader accepts remarks, as the run must exit with
    // 0.
    std::ofstream(dir_ + "/script.txt") << "# press and let go on the title screen\n"
                                        << "80 down 568 300\n90 up 568 300\n";
    // Each run on a fresh profile of its own.
    for (const char* profile : {"a", "b"}) {
        const ProgramRun run = runProgram({"--headless", "--frames", "100", "--seed", "1700000000",
                                    "--script", dir_ + "/script.txt", "--data-dir",
                                    dir_ + "/" + profile, "--screenshot",
                                    dir_ + "/" + profile + ".png"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }
    const std::string a = readAll(dir_ + "/a.png");
    // Checked before the comparison, because two missing pictures would both read as empty strings
    // and count as equal.
    EXPECT_TRUE(isPng(a));
    EXPECT_EQ(a, readAll(dir_ + "/b.png"));
}

}  // namespace
