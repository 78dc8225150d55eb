// Plays the shipped levels with human-like players of a few skills and prints,
// per level, how often each clears one and three stars, how long the one-star
// targets took and how often the claw brought the wrong thing.
//
//   play-levels [--runs N] [--skill MEAN:SPREAD[:LEAD]]... [--levels A-B] [--jobs J] [--csv]
//               [--level-files DIR] [--trace LEVEL:RUN]
//
// Runs are spread over worker processes (the engine is single-threaded: one
// director per process); every run is seeded by its level and number, so the
// table is the same however many workers play it.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "tests/support/Harness.h"
#include "tools/levels/players/HumanPlayer.h"

namespace {

// Filled by parseArgs. A jobs count of 0 and an empty skills list mean "not given" and are
// replaced there by defaults, so the rest of the program sees at least one worker and one player.
struct Options {
    int runs = 100;
    int firstRun = 0;  // runs firstRun .. firstRun + runs - 1: tune on other seeds than you report
    // The last level, 48, is also written into parseLevels, printGoals and the 49-slot tables in
    // main. A longer level set means changing them together.
    int firstLevel = 1, lastLevel = 48;
    int jobs = 0;
    bool csv = false;
    bool standIns = true;
    // A level of 0 means no trace; main then plays the full table.
    int traceLevel = 0, traceRun = 0;  // play just this one run, shot by shot
    std::string levelFiles;            // a folder of level_N.plist to play instead
    FILE* eachRun = nullptr;           // one line per run, for a closer look
    std::vector<levels::Skill> skills;
};

// The three players the level set is tuned for: good, average and slow, all practised.
const levels::Skill kStandardSkills[] = {{180, 50, -1}, {250, 80, -1}, {350, 120, -1}};

// Goes to stdout for --help, which exits with 0, and to stderr after a bad argument, which ends in
// exit code 2.
void usage(FILE* to) {
    std::fprintf(to,
                 "usage: play-levels [--runs N] [--skill MEAN:SPREAD[:LEAD]]... [--levels A[-B]] [--jobs J] [--csv]\n"
                 "                   [--level-files DIR] [--trace LEVEL:RUN] [--real-pictures]\n"
                 "  --runs N      plays per level and skill (default 100)\n"
                 "  --skill M:S   reaction time mean and spread in ms, optional lead (default: the mean);\n"
                 "                repeat for several players (default 180:50, 250:80 and 350:120)\n"
                 "  --levels A-B  the levels to play (default 1-48)\n"
                 "  --jobs J      worker processes (default: half the processors, at most 12)\n"
                 "  --csv         one line per level and skill instead of the table\n"
                 "  --level-files DIR   play the level_N.plist files in DIR instead of the shipped ones\n"
                 "  --first-run R plays runs R to R + N - 1 (default 0), e.g. to tune on other seeds\n"
                 "  --each-run FILE     also write one line per run to FILE (CSV)\n"
                 "  --trace L:R   play run R of level L with the first player, printing every look and shot\n"
                 "  --real-pictures     decode the real backdrops (slower; the play is the same)\n");
}

// Accepts whole decimal numbers from 0 to 1,000,000 and leaves out untouched on failure. An empty
// text fails because strtol moves no further than its start, "12x" because something is left over.
// Callers that need at least 1 check that themselves.
bool parseInt(const char* text, int& out) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older error would look
    // like a bad number.
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno || end == text || *end || v < 0 || v > 1'000'000) return false;
    out = static_cast<int>(v);
    return true;
}

bool parseSkill(const char* text, levels::Skill& skill) {
    double lead = -1;
    int used = 0;
    // Each %n stores how many characters were read so far, so used marks the end of the last
    // complete part. "180:50" gives n = 2 and used = 6; "180:50:30" gives n = 3 and used = 9.
    // "180:50:" also stops at 6, where a colon is left over, and is refused.
    const int n = std::sscanf(text, "%lf:%lf%n:%lf%n", &skill.reactionMs, &skill.spreadMs, &used, &lead, &used);
    if (n < 2 || text[used] != '\0' || skill.reactionMs <= 0 || skill.spreadMs < 0) return false;
    // Without a third number this stays -1, which Skill::lead() turns into the mean; a negative
    // lead typed by the user means the same.
    skill.leadMs = lead;
    return true;
}

// Takes "A-B" or a single "A", which becomes the range A to A. For "7" the first pattern converts
// just one number and the second one matches; "7-" fits neither, because the dash is left over.
// The options change only when the whole range lies within 1 to 48.
bool parseLevels(const char* text, Options& o) {
    int a = 0, b = 0, used = 0;
    if (std::sscanf(text, "%d-%d%n", &a, &b, &used) == 2 && text[used] == '\0') {
    } else if (std::sscanf(text, "%d%n", &a, &used) == 1 && text[used] == '\0') {
        b = a;
    } else {
        return false;
    }
    if (a < 1 || b > 48 || a > b) return false;
    o.firstLevel = a;
    o.lastLevel = b;
    return true;
}

// Reads the arguments from left to right. A repeated option overwrites the earlier value, except
// --skill, which adds one more player each time. Returns false after printing what was wrong; main
// then adds the usage text.
bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // The caller has already parsed the value when this runs: ok is the outcome. It reports a
        // failure by option name, and on success steps i over the value so that the loop does not
        // take it for the next option.
        auto needs = [&](bool ok) {
            if (!value || !ok) {
                std::fprintf(stderr, "play-levels: bad or missing value for %s\n", arg.c_str());
                return false;
            }
            ++i;
            return true;
        };
        if (arg == "--runs") {
            if (!needs(value && parseInt(value, o.runs) && o.runs > 0)) return false;
        } else if (arg == "--first-run") {
            if (!needs(value && parseInt(value, o.firstRun))) return false;
        } else if (arg == "--jobs") {
            if (!needs(value && parseInt(value, o.jobs) && o.jobs > 0 && o.jobs <= 64)) return false;
        } else if (arg == "--levels") {
            if (!needs(value && parseLevels(value, o))) return false;
        } else if (arg == "--skill") {
            levels::Skill s;
            if (!needs(value && parseSkill(value, s))) return false;
            o.skills.push_back(s);
        } else if (arg == "--trace") {
            if (!needs(value && std::sscanf(value, "%d:%d", &o.traceLevel, &o.traceRun) == 2)) return false;
        } else if (arg == "--each-run") {
            // The file is opened, and emptied if it exists, while the arguments are still being
            // read. Only the parent writes to it, so rows from different workers cannot mix within
            // a line.
            if (!needs(value && (o.eachRun = std::fopen(value, "w")))) return false;
            std::fprintf(o.eachRun, "skill,level,run,stars,money,items_met,shots,wrong,misses,target_s\n");
        } else if (arg == "--level-files") {
            if (!needs(value && std::filesystem::is_directory(value))) return false;
            // The folder becomes the target of a symbolic link, and a relative target would be
            // resolved from the link's own place instead of the current directory.
            o.levelFiles = std::filesystem::absolute(value).string();
        } else if (arg == "--real-pictures") {
            o.standIns = false;
        } else if (arg == "--csv") {
            o.csv = true;
        } else if (arg == "--help") {
            usage(stdout);
            std::exit(0);
        } else {
            std::fprintf(stderr, "play-levels: unknown argument %s\n", arg.c_str());
            return false;
        }
    }
    // One --skill is enough to replace all three standard players; they are not added to it.
    if (o.skills.empty()) o.skills.assign(std::begin(kStandardSkills), std::end(kStandardSkills));
    if (o.jobs == 0) {
        // Half the processors, kept within 1 to 12: 8 give 4 workers, 32 give 12, and a single one
        // gives 1 although 1 / 2 is 0. A failed sysconf returns -1, which also ends at 1.
        const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
        o.jobs = static_cast<int>(std::clamp(cpus / 2, 1L, 12L));
    }
    return true;
}

// The skill is an index into Options::skills, and the same index later picks the player in the
// worker and the row of cells in the parent.
struct Job {
    int skill, level, run;
};

// Travels through the pipe as raw bytes. That works because both ends are the same program after a
// fork, with the same layout and padding, and because it holds plain numbers. A string or pointer
// added here or to RunResult would arrive as an address of another process.
struct Record {
    int skill;
    levels::RunResult result;
};

// A write to a pipe may take only part of the data or be interrupted by a signal, so it goes on
// from where the last one stopped until nothing is left. False means the record may have been sent
// in part.
bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Level files of another folder, found before the shipped ones.
std::string makeLevelOverlay(const std::string& writable, const std::string& levelFiles) {
    namespace fs = std::filesystem;
    // The levels are asked for as "levels/level_N.plist", so the given folder has to appear under
    // the name levels below a search path. A link does this without copying, whatever the folder
    // is called.
    const fs::path root = fs::path(writable) / "other-levels";
    std::error_code ec;
    fs::create_directories(root, ec);
    fs::create_directory_symlink(levelFiles, root / "levels", ec);
    return root.string() + "/";
}

// Needed after each new Harness and before a level is played or read: workers, the trace and the
// level settings of the table all go through here, so they see the same files.
void useOptions(const Options& o, const test::Harness& harness) {
    std::vector<std::string> paths = eng::FileUtils::getInstance()->getSearchPaths();
    if (!o.levelFiles.empty()) paths.insert(paths.begin(), makeLevelOverlay(harness.writableDir(), o.levelFiles));
    eng::FileUtils::getInstance()->setSearchPaths(paths);
    if (o.standIns) levels::useStandInPictures(harness);
}

// One worker: its own engine, every jobs-th job.
[[noreturn]] void work(const Options& o, const std::vector<Job>& jobs, int worker, int fd) {
    // The engine is created after the fork, so each worker has its own and shares no engine state
    // with the parent or the other workers.
    test::Harness harness;
    useOptions(o, harness);
    std::vector<levels::HumanPlayer> players;
    for (const levels::Skill& s : o.skills) players.emplace_back(harness, s);
    // Worker w takes jobs w, w + J, w + 2J and so on, J being o.jobs. With 4 workers, number 1
    // plays jobs 1, 5, 9. Each job is played exactly once as long as main starts exactly o.jobs
    // workers.
    for (size_t i = static_cast<size_t>(worker); i < jobs.size(); i += static_cast<size_t>(o.jobs)) {
        const Job& job = jobs[i];
        const Record record{job.skill, players[static_cast<size_t>(job.skill)].play(job.level, job.run)};
        // Sent as soon as the run ends, which keeps the parent's progress line moving. The exit
        // code 3 makes the parent report a failure instead of a table with runs left out.
        if (!writeAll(fd, &record, sizeof record)) _exit(3);
    }
    close(fd);
    // Leaves without the usual exit handlers and without flushing stdio, whose buffers were copied
    // from the parent; a normal exit could write the parent's text a second time.
    _exit(0);
}

// Totals of one player on one level, summed up in main as the records arrive. Sums do not depend
// on the order of arrival, and median sorts its values, so the number of workers does not show in
// the table.
struct Cell {
    int runs = 0, oneStar = 0, threeStars = 0, wrong = 0, misses = 0, shots = 0;
    std::vector<double> targetSeconds;

    double rate(int n) const { return runs ? 100.0 * n / runs : 0; }
    // For an even count this is the upper of the two middle values: 20, 30, 40, 50 give index 2,
    // so 40. Without a won run it is NAN and is printed as such, which keeps it apart from a time
    // of zero.
    double median() const {
        if (targetSeconds.empty()) return NAN;
        std::vector<double> s = targetSeconds;
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    }
};

std::string skillName(const levels::Skill& s) {
    char text[48];
    if (s.leadMs < 0)
        std::snprintf(text, sizeof text, "%g±%g", s.reactionMs, s.spreadMs);
    else
        std::snprintf(text, sizeof text, "%g±%g lead %g", s.reactionMs, s.spreadMs, s.leadMs);
    return text;
}

// Level settings for the table's first columns, read as the game reads them.
struct LevelInfo {
    int time = 0, target = 0;
    std::string items;
};

// Needs a live Harness with useOptions applied, for the search path. A file without settings gives
// zeros and an empty items text; a single missing key counts as 0.
LevelInfo readLevelInfo(int level) {
    LevelInfo info;
    const eng::ValueMap root =
        eng::FileUtils::getInstance()->getValueMapFromFile("levels/level_" + std::to_string(level) + ".plist");
    auto it = root.find("settings");
    if (it == root.end()) return info;
    const eng::ValueMap& s = it->second.asValueMap();
    auto get = [&](const char* key) {
        auto v = s.find(key);
        return v == s.end() ? 0 : v->second.asInt();
    };
    info.time = get("time");
    info.target = get("target_score_1");
    // Builds a short list of item number and count, leaving out those that are not asked for: 3 of
    // item 1 and 2 of item 4 become "1:3,4:2". A level without item targets shows a dash.
    for (int k = 1; k <= 4; ++k)
        if (int n = get(("target_item_" + std::to_string(k)).c_str()); n > 0)
            info.items += (info.items.empty() ? "" : ",") + std::to_string(k) + ":" + std::to_string(n);
    if (info.items.empty()) info.items = "-";
    return info;
}

void printTable(const Options& o, const std::vector<std::vector<Cell>>& cells, const std::vector<LevelInfo>& info) {
    std::printf("%d runs per level and player; 1* and 3*: share of runs won with one / three stars;\n"
                "t: median seconds to the one-star targets (won runs); wr: wrong catches per run\n\n",
                o.runs);
    std::printf("%3s %-9s %5s %4s", "lvl", "items", "t1", "time");
    for (const levels::Skill& s : o.skills) std::printf(" | %-21s", skillName(s).c_str());
    std::printf("\n%23s", "");
    for (size_t k = 0; k < o.skills.size(); ++k) std::printf(" | %4s %4s %5s %4s", "1*", "3*", "t", "wr");
    std::printf("\n");
    for (int level = o.firstLevel; level <= o.lastLevel; ++level) {
        const LevelInfo& li = info[static_cast<size_t>(level)];
        std::printf("%3d %-9s %5d %4d", level, li.items.c_str(), li.target, li.time);
        for (size_t k = 0; k < o.skills.size(); ++k) {
            const Cell& c = cells[k][static_cast<size_t>(level)];
            std::printf(" | %4.0f %4.0f %5.1f %4.1f", c.rate(c.oneStar), c.rate(c.threeStars), c.median(),
                        c.runs ? double(c.wrong) / c.runs : 0.0);
        }
        std::printf("\n");
    }
    // The groups of twelve: mean rates and the weakest level.
    std::printf("\n%-23s", "group (mean, lowest 1*)");
    for (size_t k = 0; k < o.skills.size(); ++k) std::printf(" | %-21s", skillName(o.skills[k]).c_str());
    std::printf("\n");
    // Levels 1 to 12 are group 0, 13 to 24 group 1: level 13 gives (13 - 1) / 12 = 1. The bounds
    // are cut to the levels played, so --levels 10-20 prints the rows 10-12 and 13-20, each
    // averaged over just those levels.
    for (int g = (o.firstLevel - 1) / 12; g <= (o.lastLevel - 1) / 12; ++g) {
        const int a = std::max(o.firstLevel, g * 12 + 1), b = std::min(o.lastLevel, g * 12 + 12);
        std::printf("%2d-%-2d %17s", a, b, "");
        for (size_t k = 0; k < o.skills.size(); ++k) {
            // Starts above any percentage, so even a group won at 100% throughout names a level.
            // Of several equally low levels the first is shown.
            double one = 0, three = 0, lowest = 101;
            int lowestLevel = 0;
            for (int level = a; level <= b; ++level) {
                const Cell& c = cells[k][static_cast<size_t>(level)];
                one += c.rate(c.oneStar);
                three += c.rate(c.threeStars);
                if (c.rate(c.oneStar) < lowest) {
                    lowest = c.rate(c.oneStar);
                    lowestLevel = level;
                }
            }
            const int n = b - a + 1;
            std::printf(" | %4.0f %4.0f %3.0f@%-2d    ", one / n, three / n, lowest, lowestLevel);
        }
        std::printf("\n");
    }
}

// What the level set is tuned to: one star for the average player, three for
// the good one, group by group.
struct GroupGoal {
    int first, last;
    double oneStar, threeStars;  // percent of runs, at least
};
// The groups have to stay in level order and without gaps: printGoals compares each with the one
// before it.
constexpr GroupGoal kGroupGoals[] = {{1, 12, 95, 50}, {13, 24, 85, 25}, {25, 36, 75, 25}, {37, 48, 65, 25}};
constexpr double kLowestOneStar = 50;

// Exact comparison of doubles works here because the standard values are whole numbers, which a
// double holds exactly. A player with its own lead does not match, since it is a different player
// even with the same mean and spread.
int skillIndex(const Options& o, double mean, double spread) {
    for (size_t k = 0; k < o.skills.size(); ++k)
        if (o.skills[k].reactionMs == mean && o.skills[k].spreadMs == spread && o.skills[k].leadMs < 0)
            return static_cast<int>(k);
    return -1;
}

// Printed when the whole set was played by the average and the good player.
void printGoals(const Options& o, const std::vector<std::vector<Cell>>& cells) {
    const int average = skillIndex(o, 250, 80), good = skillIndex(o, 180, 50);
    if (average < 0 || good < 0 || o.firstLevel != 1 || o.lastLevel != 48) return;
    // Share of all runs of a group. With 100 runs per level, a group has 12 * 100 = 1200 runs.
    auto pooled = [&](int skill, int a, int b, bool three) {
        int won = 0, runs = 0;
        for (int level = a; level <= b; ++level) {
            const Cell& c = cells[static_cast<size_t>(skill)][static_cast<size_t>(level)];
            won += three ? c.threeStars : c.oneStar;
            runs += c.runs;
        }
        return runs ? 100.0 * won / runs : 0.0;
    };
    std::printf("\ngoals: one star for 250±80, three stars for 180±50, share of all runs of the group\n");
    double previous = 101;
    bool falling = true;
    for (const GroupGoal& g : kGroupGoals) {
        const double one = pooled(average, g.first, g.last, false), three = pooled(good, g.first, g.last, true);
        // The verdict uses the unrounded share while the text shows whole percent. 1135 won of
        // 1200 is 94.58%, printed as 95% and still NO against a goal of 95.
        std::printf("%2d-%-2d  one star %3.0f%% (at least %2.0f): %-3s  three stars %3.0f%% (at least %2.0f): %s\n",
                    g.first, g.last, one, g.oneStar, one >= g.oneStar ? "yes" : "NO", three, g.threeStars,
                    three >= g.threeStars ? "yes" : "NO");
        // The first group passes because previous starts at 101. Two groups with equal shares do
        // not count as falling.
        falling = falling && one < previous;
        previous = one;
    }
    double lowest = 101;
    int lowestLevel = 0;
    for (int level = 1; level <= 48; ++level) {
        const Cell& c = cells[static_cast<size_t>(average)][static_cast<size_t>(level)];
        if (c.rate(c.oneStar) < lowest) {
            lowest = c.rate(c.oneStar);
            lowestLevel = level;
        }
    }
    std::printf("no level below %.0f%% one star (lowest %.0f%%, level %d): %s\n", kLowestOneStar, lowest,
                lowestLevel, lowest >= kLowestOneStar ? "yes" : "NO");
    std::printf("one star falls from group to group: %s\n", falling ? "yes" : "NO");
}

// Shares are written as fractions here, not percent: 87 won of 100 becomes 0.8700. The divisions
// by runs rely on main, which gets here only after every job has reported, so no cell in the range
// is empty.
void printCsv(const Options& o, const std::vector<std::vector<Cell>>& cells) {
    std::printf("skill,level,runs,one_star,three_stars,median_target_s,wrong_per_run,misses_per_run,shots_per_run\n");
    for (size_t k = 0; k < o.skills.size(); ++k)
        for (int level = o.firstLevel; level <= o.lastLevel; ++level) {
            const Cell& c = cells[k][static_cast<size_t>(level)];
            std::printf("%g:%g,%d,%d,%.4f,%.4f,%.2f,%.3f,%.3f,%.2f\n", o.skills[k].reactionMs, o.skills[k].spreadMs,
                        level, c.runs, c.rate(c.oneStar) / 100, c.rate(c.threeStars) / 100, c.median(),
                        double(c.wrong) / c.runs, double(c.misses) / c.runs, double(c.shots) / c.runs);
        }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseArgs(argc, argv, o)) {
        usage(stderr);
        return 2;
    }
    // The trace plays in this very process, without workers or table, and uses the first player
    // given, or the first standard one.
    if (o.traceLevel > 0) {
        test::Harness harness;
        useOptions(o, harness);
        levels::HumanPlayer player(harness, o.skills.front());
        player.setTrace(stdout);
        player.play(o.traceLevel, o.traceRun);
        return 0;
    }
    std::vector<Job> jobs;
    // Levels interleaved, so every worker gets a share of the long ones.
    for (int run = o.firstRun; run < o.firstRun + o.runs; ++run)
        for (int level = o.firstLevel; level <= o.lastLevel; ++level)
            for (int k = 0; k < static_cast<int>(o.skills.size()); ++k) jobs.push_back({k, level, run});
    // With fewer jobs than workers, some would have nothing to do. This has to come before the
    // forks, because the workers use the same number as their stride through the list.
    o.jobs = std::min<int>(o.jobs, static_cast<int>(jobs.size()));

    // Text still in a stdio buffer, such as the header of the --each-run file, would be copied
    // into each child and could come out more than once.
    std::fflush(nullptr);
    std::vector<pollfd> pipes;
    std::vector<pid_t> workers;
    for (int w = 0; w < o.jobs; ++w) {
        int fds[2];
        if (pipe(fds) != 0) {
            std::perror("play-levels: pipe");
            return 1;
        }
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("play-levels: fork");
            return 1;
        }
        if (pid == 0) {
            close(fds[0]);
            // The child inherits the read ends of the workers started before it and has no use for
            // them. Were they left open, a write to a pipe the parent had dropped would not fail.
            for (const pollfd& p : pipes) close(p.fd);
            work(o, jobs, w, fds[1]);
        }
        // The parent must drop its write end, and before the next fork, so that later workers do
        // not inherit it. Otherwise the pipe would not report its end when this worker is done,
        // and the loop below would wait on.
        close(fds[1]);
        pipes.push_back({fds[0], POLLIN, 0});
        workers.push_back(pid);
    }

    // Indexed by skill, then by level number itself; slot 0 is unused, which saves a shift by one
    // at each access.
    std::vector<std::vector<Cell>> cells(o.skills.size(), std::vector<Cell>(49));
    size_t done = 0;
    const bool progress = isatty(STDERR_FILENO);
    // Bytes of a record that is not complete yet, one buffer per worker. A read can stop in the
    // middle of a record: if one took 100 bytes, a read of 250 would give two and keep 50 for the
    // next round.
    std::vector<std::string> partial(pipes.size());
    size_t open = pipes.size();
    while (open > 0) {
        if (poll(pipes.data(), pipes.size(), -1) < 0) {
            if (errno == EINTR) continue;
            std::perror("play-levels: poll");
            return 1;
        }
        for (size_t i = 0; i < pipes.size(); ++i) {
            // POLLHUP is handled like data, because the pipe may still hold records after the
            // worker has gone; the reads go on until one returns 0.
            if (pipes[i].fd < 0 || !(pipes[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t n = read(pipes[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(pipes[i].fd);
                // poll skips entries with a negative descriptor, so the others keep their index,
                // which also selects their buffer in partial.
                pipes[i].fd = -1;
                --open;
                continue;
            }
            partial[i].append(buffer, static_cast<size_t>(n));
            while (partial[i].size() >= sizeof(Record)) {
                Record r;
                std::memcpy(&r, partial[i].data(), sizeof r);
                partial[i].erase(0, sizeof r);
                Cell& c = cells[static_cast<size_t>(r.skill)][static_cast<size_t>(r.result.level)];
                ++c.runs;
                c.oneStar += r.result.stars >= 1;
                c.threeStars += r.result.stars >= 3;
                c.wrong += r.result.wrongCatches;
                c.misses += r.result.misses;
                c.shots += r.result.shots;
                // A targetSeconds of -1 means the targets were not met at any time and would pull
                // the median down.
                if (r.result.stars >= 1 && r.result.targetSeconds >= 0) c.targetSeconds.push_back(r.result.targetSeconds);
                ++done;
                if (o.eachRun)
                    std::fprintf(o.eachRun, "%g:%g,%d,%d,%d,%d,%d,%d,%d,%d,%.2f\n",
                                 o.skills[static_cast<size_t>(r.skill)].reactionMs,
                                 o.skills[static_cast<size_t>(r.skill)].spreadMs, r.result.level, r.result.run,
                                 r.result.stars, r.result.money, r.result.itemsMet, r.result.shots,
                                 r.result.wrongCatches, r.result.misses, r.result.targetSeconds);
            }
        }
        // Shown only on a terminal, so a redirected stderr stays free of it. The carriage return
        // rewrites the same line, and the 40 blanks after the loop wipe it.
        if (progress) std::fprintf(stderr, "\rplayed %zu of %zu", done, jobs.size());
    }
    if (progress) std::fprintf(stderr, "\r%40s\r", "");
    bool failed = false;
    // By now all pipes are closed, so the workers have ended or are about to. Waiting collects
    // their exit codes; a worker killed by a signal counts as failed too.
    for (pid_t pid : workers) {
        int status = 0;
        waitpid(pid, &status, 0);
        failed |= !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    // Both tests matter: the exit codes tell of a worker that broke off, the count of records that
    // did not arrive whole. In either case no table is printed, as its shares would rest on uneven
    // numbers of runs.
    if (failed || done != jobs.size()) {
        std::fprintf(stderr, "play-levels: a worker failed (%zu of %zu runs played)\n", done, jobs.size());
        return 1;
    }

    std::vector<LevelInfo> info(49);
    {
        // The parent creates its first engine here, after the last fork, so none of the workers
        // started with a copy of it. The block ends its life before anything is printed.
        test::Harness harness;  // the resource search path, to read the level files
        useOptions(o, harness);
        for (int level = o.firstLevel; level <= o.lastLevel; ++level) info[static_cast<size_t>(level)] = readLevelInfo(level);
    }
    if (o.csv) {
        printCsv(o, cells);
    } else {
        printTable(o, cells, info);
        printGoals(o, cells);
    }
    return 0;
}
