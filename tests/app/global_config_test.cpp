/*
 * Checks the configuration singleton: what it reads on creation, how it numbers scene tags, how it
 * tells the time of day and when it lets a full-screen advertisement through. The fixture swaps in
 * a manual clock, a recording host, a log sink and a fixed time zone, then drops the old instance
 * so that the next getInstance starts from these. Time flows from the clock through getCurrentTime
 * into the advertisement check, and the host's recorded calls show the outcome. Process-wide
 * settings changed by the fixture are put back in its destructor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/GlobalConfig.h"
#include "engine/assets/FileUtils.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/host/HostInterface.h"
#include "engine/scene/Director.h"
#include "tests/support/Harness.h"

namespace {

// 2023-11-14 22:13:20 UTC.
constexpr double kSomeEvening = 1'700'000'000.0;
// Midnight UTC of the same day.
constexpr double kMidnight = 1'699'920'000.0;

// A fresh GlobalConfig on a clock and a host the test controls, in a fixed
// time zone so "time of day" means the same on every machine.
class GlobalConfigTest : public testing::Test {
protected:
    GlobalConfigTest() : host_(std::make_shared<eng::RecordingHost>()) {
        const char* tz = std::getenv("TZ");
        // Remembered apart from the value, so the destructor can tell an unset variable from an
        // empty one.
        hadTz_ = tz != nullptr;
        // Copied, because the pointer from getenv may no longer be valid after setenv.
        if (tz) oldTz_ = tz;
        setTimeZone("UTC");
        eng::HostInterface::set(host_);
        eng::Director::getInstance()->setClock(&clock_);
        eng::setLogSink([this](const std::string& line) { log_.push_back(line); });
        // Comes last, so an instance left by an earlier test goes and the next one is created with
        // the replacements in place.
        GlobalConfig::destroyInstance();
    }
    ~GlobalConfigTest() override {
        // The instance goes first, while the clock, host and sink are still there. The sink
        // captures this and the director holds a pointer to clock_, so both must be detached
        // before the members are destroyed.
        GlobalConfig::destroyInstance();
        eng::setLogSink({});
        eng::Director::getInstance()->setClock(nullptr);
        eng::Director::destroyInstance();
        eng::HostInterface::set(nullptr);
        if (hadTz_) setenv("TZ", oldTz_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    static void setTimeZone(const char* tz) {
        setenv("TZ", tz, 1);
        // setenv alone changes just the variable; tzset makes the C library take up the new zone.
        tzset();
    }
    int fullScreenAdsShown() const {
        return static_cast<int>(host_->callsOf("showAdmobFullScreen").size());
    }

    eng::ManualClock clock_{kSomeEvening};
    std::shared_ptr<eng::RecordingHost> host_;
    std::vector<std::string> log_;
    bool hadTz_ = false;
    std::string oldTz_;
};

TEST_F(GlobalConfigTest, CreationReadsTheWritablePathAndLogsIt) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string before = files->getWritablePath();
    const std::string dir = testing::TempDir() + "cq-config/";
    files->createDirectory(dir);
    files->setWritablePath(dir);
    GlobalConfig* config = GlobalConfig::getInstance();
    // Put back before the checks, which also shows that the configuration keeps the path it read
    // on creation.
    files->setWritablePath(before);

    EXPECT_EQ(config->writablePath, dir);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "Loaded file path: " + dir), 1);
    EXPECT_TRUE(config->adAppUrl.empty());
    EXPECT_TRUE(config->adThumbnailUrl.empty());
    EXPECT_FALSE(config->adCacheValid);
    EXPECT_TRUE(config->getSceneTag().empty());
    EXPECT_EQ(config->sceneTagCounter, 0);
    EXPECT_FLOAT_EQ(config->getAdmobDelay(), 2.0f);
    EXPECT_FLOAT_EQ(config->getAdmobLastShow(), 0.0f);
    EXPECT_EQ(GlobalConfig::getInstance(), config);
}

TEST_F(GlobalConfigTest, SceneTagsCountEveryScreenCreated) {
    GlobalConfig* config = GlobalConfig::getInstance();
    const std::vector<std::pair<const char*, std::string>> sequence = {
        {"LoadingScene", "LoadingScene0"}, {"TitleScene", "TitleScene1"},
        {"LevelScene", "LevelScene2"},     {"TitleScene", "TitleScene3"},
        {"", "4"}};
    // The tag is the name followed by a counter that rises with every call. TitleScene therefore
    // gets 1 and later 3, and an empty name still yields a distinct tag, "4".
    for (const auto& [name, expected] : sequence) {
        const std::string before = config->getSceneTag();
        config->setSceneTag(name);
        EXPECT_EQ(config->getSceneTag(), expected);
        EXPECT_NE(config->getSceneTag(), before);  // a stale reply can always tell
    }
    EXPECT_EQ(config->sceneTagCounter, 5);
    // The tag handed out is a copy: changing it changes nothing inside.
    std::string copy = config->getSceneTag();
    copy += "x";
    EXPECT_EQ(config->getSceneTag(), "4");
}

TEST_F(GlobalConfigTest, CurrentTimeIsTheLocalTimeOfDayOnTheInjectedClock) {
    struct Case {
        const char* tz;
        double epochSeconds;
        float minutes;
    };
    // Expected values are minutes since local midnight with seconds as a fraction: 22:13:20 is
    // 1320 + 13 + 0.333. The sign in a TZ string is the reverse of everyday use: UTC-2 lies two
    // hours ahead, so 22:13:20 becomes 00:13:20, or 13.333, and UTC+5 lies five behind, so 01:00
    // becomes 20:00 of the day before, or 1200.
    const std::vector<Case> cases = {
        {"UTC", kSomeEvening, 22 * 60 + 13 + 20 / 60.0f},
        {"UTC", kSomeEvening + 0.9, 22 * 60 + 13 + 20 / 60.0f},  // fractions of a second drop
        {"UTC", kMidnight, 0.0f},
        {"UTC", kMidnight - 1, 23 * 60 + 59 + 59 / 60.0f},
        {"UTC", kMidnight + 90, 1.5f},
        {"UTC-2", kSomeEvening, 13 + 20 / 60.0f},                // local time, not UTC
        {"UTC+5", kMidnight + 3600, 20 * 60.0f},
    };
    GlobalConfig* config = GlobalConfig::getInstance();
    for (const Case& c : cases) {
        setTimeZone(c.tz);
        clock_.set(c.epochSeconds);
        // The tolerance of 0.001 minutes is 0.06 s, wide enough for float rounding near 1440 and
        // narrow enough to notice one second.
        EXPECT_NEAR(config->getCurrentTime(), c.minutes, 1e-3) << c.tz << " " << c.epochSeconds;
    }
}

// The configuration keeps the writable directory it was made with; a test that
// came after another must not be handed the earlier one's deleted directory.
TEST(GlobalConfigAcrossTests, EachHarnessGetsAConfigurationForItsOwnDirectory) {
    std::string earlier;
    {
        test::Harness h;
        // Kept as a string copy, since the harness and its configuration are gone when the second
        // one is compared.
        earlier = GlobalConfig::getInstance()->writablePath;
        EXPECT_EQ(earlier, eng::FileUtils::getInstance()->getWritablePath());
    }
    test::Harness h;
    EXPECT_NE(GlobalConfig::getInstance()->writablePath, earlier);
    EXPECT_EQ(GlobalConfig::getInstance()->writablePath, eng::FileUtils::getInstance()->getWritablePath());
}

TEST(FullScreenAdPacing, WholeMinutesSinceTheLastShowingMustReachTheDelay) {
    struct Case {
        float now, lastShow, delay;
        bool due;
    };
    // The rows follow one rule: take the distance between the two times in either direction, drop
    // the fraction and compare with the delay, where equal is enough.
    const std::vector<Case> cases = {
        {601.98f, 600, 2, false},  // elapsed truncates to 1
        {602.0f, 600, 2, true},
        {0.5f, 1439, 2, true},     // across midnight: |0.5 - 1439| -> 1438
        {1.99f, 0, 2, false},      // first of the process, before 00:02
        {2.0f, 0, 2, true},
        {598.5f, 600, 2, false},   // clock set back 1.5 minutes: elapsed 1
        {597.0f, 600, 2, true},    // clock set back 3 minutes
        {600.0f, 600, 0, true},    // no delay: always
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlobalConfig::isFullScreenAdDue(c.now, c.lastShow, c.delay), c.due)
            << "now " << c.now << " last " << c.lastShow;
}

TEST_F(GlobalConfigTest, ShowsAFullScreenAdOnlyWhenDueAndRemembersWhen) {
    GlobalConfig* config = GlobalConfig::getInstance();
    struct Step {
        double secondsAfterMidnight;
        bool shown;
        float lastShowAfter;
    };
    // The rows build on one another, as a showing moves the time the next row is measured from. At
    // 239 s the clock reads 3.983, which is 1.983 after the showing at 2.0 and truncates to 1; at
    // 240 s the distance is exactly 2.
    const std::vector<Step> steps = {
        {90, false, 0},             // 00:01:30, nothing shown yet in this process
        {120, true, 2.0f},          // 00:02:00
        {239, false, 2.0f},         // 1.98 minutes later
        {240, true, 4.0f},
        {36000, true, 600.0f},      // 10:00
        {36118.8, false, 600.0f},   // 601.98
    };
    int shown = 0;
    for (const Step& s : steps) {
        clock_.set(kMidnight + s.secondsAfterMidnight);
        EXPECT_EQ(config->showFullScreenAdIfDue(), s.shown) << s.secondsAfterMidnight;
        if (s.shown) ++shown;
        // The running total also catches a call to the host in a step that reported no showing.
        EXPECT_EQ(fullScreenAdsShown(), shown) << s.secondsAfterMidnight;
        // A refused step must leave the remembered time alone; otherwise repeated attempts would
        // keep pushing the next showing back.
        EXPECT_NEAR(config->getAdmobLastShow(), s.lastShowAfter, 1e-3) << s.secondsAfterMidnight;
    }
}

}  // namespace
