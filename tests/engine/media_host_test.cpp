/*
 * Exercises the table through which the engine calls static methods of its host platform by name
 * and signature. One host runs functions defined in advance, the other hands back prepared answers
 * and keeps a list of the calls made. Whichever host is set for the process is reached through
 * HostInterface::get(), and setting null puts a default one back.
 */
#include "engine/host/HostInterface.h"
#include "tests/engine/media_support.h"

using eng::HostValue;

namespace {

TEST(MediaHost, DesktopTableCallsByNameAndSignature) {
    auto host = std::make_shared<eng::DesktopHost>();
    int shown = 0;
    host->define("isNetworkOnline", "()Z", [](const std::vector<HostValue>&) { return HostValue::ofBool(true); });
    host->define("showWebview", "(Ljava/lang/String;)V", [&](const std::vector<HostValue>& a) {
        // A call with the right argument adds 1 and a call with any other adds 100, so the later
        // check for exactly 1 covers both the argument and the number of calls.
        shown += a.size() == 1 && a[0].s == "https://example.org" ? 1 : 100;
        return HostValue::none();
    });
    const char* cls = "org/clawquarry/AppActivity";
    EXPECT_TRUE(host->hasStaticMethod(cls, "isNetworkOnline", "()Z"));
    EXPECT_FALSE(host->hasStaticMethod(cls, "isNetworkOnline", "()I"));  // the signature is part of the name
    auto online = host->callStatic(cls, "isNetworkOnline", "()Z", {});
    ASSERT_TRUE(online);
    EXPECT_TRUE(online->b);
    EXPECT_TRUE(host->callStatic(cls, "showWebview", "(Ljava/lang/String;)V", {HostValue::ofString("https://example.org")}));
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(host->callStatic(cls, "showBanner", "()V", {}));
}

TEST(MediaHost, RecordingHostAnswersAndRecords) {
    eng::RecordingHost host;
    host.answer("getParams", "()Ljava/lang/String;", HostValue::ofString("platform=desktop"));
    host.markMissing("showBanner", "()V");
    EXPECT_EQ(host.callStatic("C", "getParams", "()Ljava/lang/String;", {})->s, "platform=desktop");
    EXPECT_TRUE(host.callStatic("C", "sendTracker", "(Ljava/lang/String;)V", {HostValue::ofString("level1")}));
    EXPECT_FALSE(host.callStatic("C", "showBanner", "()V", {}));
    EXPECT_FALSE(host.callStatic("C", "getCount", "()I", {}));  // unanswered non-void: absent
    EXPECT_TRUE(host.hasStaticMethod("C", "sendTracker", "(Ljava/lang/String;)V"));
    EXPECT_FALSE(host.hasStaticMethod("C", "showBanner", "()V"));
    // Failed calls are recorded too, while the hasStaticMethod queries are not: getParams,
    // sendTracker, showBanner and getCount make four, which puts sendTracker at index 1.
    ASSERT_EQ(host.calls().size(), 4u);
    EXPECT_EQ(host.calls()[1].args[0].s, "level1");
    EXPECT_EQ(host.callsOf("showBanner").size(), 1u);
    // A later answer overrides the earlier markMissing.
    host.answer("showBanner", "()V", HostValue::none());
    EXPECT_TRUE(host.callStatic("C", "showBanner", "()V", {}));
}

TEST(MediaHost, ProcessHostDefaultsToAnEmptyDesktopTable) {
    eng::HostInterface::set(nullptr);
    EXPECT_FALSE(eng::HostInterface::get().callStatic("C", "anything", "()V", {}));
    auto recorder = std::make_shared<eng::RecordingHost>();
    eng::HostInterface::set(recorder);
    EXPECT_EQ(&eng::HostInterface::get(), recorder.get());
    eng::HostInterface::set(nullptr);
    EXPECT_NE(&eng::HostInterface::get(), recorder.get());
}

}  // namespace
