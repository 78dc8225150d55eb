// The host bridge against a real JVM and a Java host class that has some of
// the methods and lacks others.
#include <memory>
#include <string>

#include "engine/host/HostInterface.h"
#include "platform/AdvertisementWrapper.h"
#include "platform/PlatformUtilsWrapper.h"
#include "tests/jni/JvmFixture.h"

namespace {

using eng::HostValue;

class PlatformBridgeJvmTest : public jnitest::JvmTest {
protected:
    void SetUp() override {
        eng::HostInterface::set(eng::createJniHost(jnitest::sharedJvm()));
        ASSERT_TRUE(call("reset", "()V"));
    }
    void TearDown() override {
        eng::HostInterface::set(nullptr);
        jnitest::JvmTest::TearDown();
    }
    // Reads what the Java side recorded.
    static std::optional<HostValue> call(const char* name, const char* signature) {
        return eng::HostInterface::get().callStatic(CQ_HOST_CLASS, name, signature, {});
    }
    static bool readBool(const char* name) { return call(name, "()Z").value_or(HostValue{}).b; }
    static int readInt(const char* name) { return call(name, "()I").value_or(HostValue::ofInt(-1)).i; }
    static std::string readString(const char* name) {
        return call(name, "()Ljava/lang/String;").value_or(HostValue::ofString("(no answer)")).s;
    }
};

TEST_F(PlatformBridgeJvmTest, ArgumentsReachTheHost) {
    AdvertisementWrapper::setAdmobBannerVisible(true);
    EXPECT_TRUE(readBool("bannerVisible"));
    AdvertisementWrapper::setAdmobBannerVisible(false);
    EXPECT_FALSE(readBool("bannerVisible"));
    EXPECT_EQ(readInt("bannerCalls"), 2);

    AdvertisementWrapper::showAdmobFullScreen();
    EXPECT_EQ(readInt("fullScreenCalls"), 1);

    AdvertisementWrapper::sendTrack("Game Scene Level 7");
    EXPECT_EQ(readString("lastTracked"), "Game Scene Level 7");

    AdvertisementWrapper::showWebScreen("https://example.org/app?id=4");
    EXPECT_EQ(readString("lastWebLink"), "https://example.org/app?id=4");
    AdvertisementWrapper::showWebScreen("");  // an empty link still goes out
    EXPECT_EQ(readString("lastWebLink"), "");
    EXPECT_EQ(readInt("webLinkCalls"), 2);

    for (int n : {41, -3, 0}) {
        PlatformUtilsWrapper::setNumberOfSuggest(n);
        EXPECT_EQ(PlatformUtilsWrapper::getNumberOfSuggest(), n);
    }
}

TEST_F(PlatformBridgeJvmTest, ResultsComeBack) {
    EXPECT_TRUE(AdvertisementWrapper::checkNetworkStatus());
    EXPECT_EQ(AdvertisementWrapper::getRequestParams(),
              "platform=android&lang=pt&name=\xc3\xa9t\xc3\xa9 \xe2\x9b\x8f \xf0\x9f\x92\x8e");
}

TEST_F(PlatformBridgeJvmTest, TextCrossesAsUtf8BothWays) {
    // A character outside the basic plane is where real UTF-8 and the JVM's
    // modified form differ.
    AdvertisementWrapper::sendTrack("\xf0\x9f\x92\x8e gem \xc3\xb6");
    EXPECT_EQ(readInt("lastTrackedCodePoints"), 7);
    EXPECT_EQ(readString("lastTracked"), "\xf0\x9f\x92\x8e gem \xc3\xb6");
}

TEST_F(PlatformBridgeJvmTest, MissingMethodsFallBackAndLeaveNoExceptionPending) {
    EXPECT_FALSE(AdvertisementWrapper::checkCustomAdStatus());  // no getAdStatus
    EXPECT_FALSE(AdvertisementWrapper::checkDeviceOk());        // getOpenGLVersion is ()I, not ()Z
    AdvertisementWrapper::showRateScreen();
    AdvertisementWrapper::showMoreAppScreen();
    AdvertisementWrapper::showShareFBScreen();
    EXPECT_FLOAT_EQ(AdvertisementWrapper::getAdmobFullDelayTime(), 2.0f);
    // The JVM still answers afterwards.
    EXPECT_TRUE(AdvertisementWrapper::checkNetworkStatus());
}

}  // namespace
