// The host bridge against a recording host: which method each operation asks
// for, what it passes, and what it falls back to.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/host/HostInterface.h"
#include "platform/AdvertisementWrapper.h"
#include "platform/PlatformUtilsWrapper.h"

namespace {

using eng::HostValue;

// Puts a recording host and a log collector in place of the global ones for each test, so that
// calls and log lines can be read back.
class BridgeTest : public testing::Test {
protected:
    // The host is shared with HostInterface, so the test keeps its own pointer for giving answers
    // and reading calls.
    BridgeTest() : host_(std::make_shared<eng::RecordingHost>()) {
        eng::HostInterface::set(host_);
        eng::setLogSink([this](const std::string& line) { log_.push_back(line); });
    }
    ~BridgeTest() override {
        // The sink holds a pointer to this fixture and appends to log_. It must be removed here,
        // or a later log line would write to a destroyed vector.
        eng::setLogSink({});
        eng::HostInterface::set(nullptr);
    }
    std::shared_ptr<eng::RecordingHost> host_;
    std::vector<std::string> log_;
};

// One row of the forwarding table: a wrapper call and the host call it must cause.
struct Forwarding {
    const char* label;
    // Stored as a function so that the call runs inside the loop, after the record is cleared, and
    // not while the table is built.
    std::function<void()> call;
    const char* method;
    const char* signature;
    std::vector<HostValue> args;
};

// Compares the kind as well as every value field, so a bool and an int do not match even when both
// hold zero. The size check comes first because the loop indexes both lists by the length of a.
bool sameArgs(const std::vector<HostValue>& a, const std::vector<HostValue>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].b != b[i].b || a[i].i != b[i].i || a[i].s != b[i].s)
            return false;
    return true;
}

TEST_F(BridgeTest, EachOperationCallsItsHostMethodOnTheConfiguredClass) {
    // Most wrappers have one row. The banner has one for each state, and the tracker has a second
    // with multi-byte text, which has to arrive byte for byte.
    const std::vector<Forwarding> table = {
        {"banner on", [] { AdvertisementWrapper::setAdmobBannerVisible(true); },
         "setVisibleAdmobBannerJNI", "(Z)V", {HostValue::ofBool(true)}},
        {"banner off", [] { AdvertisementWrapper::setAdmobBannerVisible(false); },
         "setVisibleAdmobBannerJNI", "(Z)V", {HostValue::ofBool(false)}},
        {"full screen", [] { AdvertisementWrapper::showAdmobFullScreen(); }, "showAdmobFullScreen",
         "()V", {}},
        {"network", [] { AdvertisementWrapper::checkNetworkStatus(); }, "isNetworkOnline", "()Z", {}},
        {"custom ads", [] { AdvertisementWrapper::checkCustomAdStatus(); }, "getAdStatus", "()Z", {}},
        {"tracker", [] { AdvertisementWrapper::sendTrack("Game Scene Level 3"); }, "sendTracker",
         "(Ljava/lang/String;)V", {HostValue::ofString("Game Scene Level 3")}},
        {"tracker utf-8", [] { AdvertisementWrapper::sendTrack("Mine \xc3\xb6 \xe2\x82\xac"); },
         "sendTracker", "(Ljava/lang/String;)V", {HostValue::ofString("Mine \xc3\xb6 \xe2\x82\xac")}},
        {"rate", [] { AdvertisementWrapper::showRateScreen(); }, "voteApp", "()V", {}},
        {"more apps", [] { AdvertisementWrapper::showMoreAppScreen(); }, "showMore", "()V", {}},
        {"share", [] { AdvertisementWrapper::showShareFBScreen(); }, "shareFacebook", "()V", {}},
        {"web view", [] { AdvertisementWrapper::showWebScreen("https://example.org/app"); },
         "showWebview", "(Ljava/lang/String;)V", {HostValue::ofString("https://example.org/app")}},
        {"empty link still goes out", [] { AdvertisementWrapper::showWebScreen(""); }, "showWebview",
         "(Ljava/lang/String;)V", {HostValue::ofString("")}},
        {"device", [] { AdvertisementWrapper::checkDeviceOk(); }, "getOpenGLVersion", "()Z", {}},
        {"params", [] { AdvertisementWrapper::getRequestParams(); }, "getParams",
         "()Ljava/lang/String;", {}},
        {"get suggestions", [] { PlatformUtilsWrapper::getNumberOfSuggest(); },
         "getNumberOfSuggestion", "()I", {}},
        {"set suggestions", [] { PlatformUtilsWrapper::setNumberOfSuggest(-12); },
         "setNumberOfSuggestion", "(I)V", {HostValue::ofInt(-12)}},
    };
    for (const Forwarding& row : table) {
        // Without this the calls of earlier rows would add up, and calls()[0] would stay that of
        // the first row.
        host_->clear();
        row.call();
        // An assertion, because the next line reads element 0. It ends the whole test at the first
        // row with a wrong count, while the checks below let the other rows run.
        ASSERT_EQ(host_->calls().size(), 1u) << row.label;
        const auto& call = host_->calls()[0];
        EXPECT_EQ(call.classPath, CQ_HOST_CLASS) << row.label;
        EXPECT_EQ(call.name, row.method) << row.label;
        EXPECT_EQ(call.signature, row.signature) << row.label;
        EXPECT_TRUE(sameArgs(call.args, row.args)) << row.label;
    }
}

TEST_F(BridgeTest, ResultsOfAHostThatHasTheMethods) {
    host_->answer("isNetworkOnline", "()Z", HostValue::ofBool(true));
    host_->answer("getAdStatus", "()Z", HostValue::ofBool(true));
    host_->answer("getOpenGLVersion", "()Z", HostValue::ofBool(false));
    host_->answer("getParams", "()Ljava/lang/String;", HostValue::ofString("id=7&lang=fr"));
    // A negative number has to come back as it is, not clamped to zero.
    host_->answer("getNumberOfSuggestion", "()I", HostValue::ofInt(-5));
    EXPECT_TRUE(AdvertisementWrapper::checkNetworkStatus());
    EXPECT_TRUE(AdvertisementWrapper::checkCustomAdStatus());
    EXPECT_FALSE(AdvertisementWrapper::checkDeviceOk());
    EXPECT_EQ(AdvertisementWrapper::getRequestParams(), "id=7&lang=fr");
    EXPECT_EQ(PlatformUtilsWrapper::getNumberOfSuggest(), -5);
    // The parameter string is written to the log as it is.
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "id=7&lang=fr"), 1);
}

TEST_F(BridgeTest, FallbacksOfAHostThatLacksTheMethods) {
    // Methods are marked by name and signature together, since the pair identifies a host method.
    for (const auto& [name, sig] : std::vector<std::pair<const char*, const char*>>{
             {"isNetworkOnline", "()Z"}, {"getAdStatus", "()Z"}, {"getOpenGLVersion", "()Z"},
             {"getParams", "()Ljava/lang/String;"}, {"getNumberOfSuggestion", "()I"},
             {"showAdmobFullScreen", "()V"}, {"setVisibleAdmobBannerJNI", "(Z)V"}})
        host_->markMissing(name, sig);
    EXPECT_FALSE(AdvertisementWrapper::checkNetworkStatus());
    EXPECT_FALSE(AdvertisementWrapper::checkCustomAdStatus());
    EXPECT_FALSE(AdvertisementWrapper::checkDeviceOk());
    EXPECT_EQ(AdvertisementWrapper::getRequestParams(), " ");  // one space, not empty
    EXPECT_EQ(PlatformUtilsWrapper::getNumberOfSuggest(), 0);
    // Operations without a result must simply return when the host lacks the method.
    AdvertisementWrapper::showAdmobFullScreen();
    AdvertisementWrapper::setAdmobBannerVisible(true);
    // The text after the check is evaluated only when it fails, so log_.front() is never called on
    // an empty log.
    EXPECT_TRUE(log_.empty()) << "the bridge reports nothing itself: " << log_.front();
}

TEST_F(BridgeTest, AnswerOfTheWrongKindCountsAsMissing) {
    // No conversion between kinds takes place: the int 1 does not become true, and the string "3"
    // further down does not become 3. Each operation gives the same fallback as for a missing
    // method.
    host_->answer("isNetworkOnline", "()Z", HostValue::ofInt(1));
    host_->answer("getParams", "()Ljava/lang/String;", HostValue::none());
    host_->answer("getNumberOfSuggestion", "()I", HostValue::ofString("3"));
    EXPECT_FALSE(AdvertisementWrapper::checkNetworkStatus());
    EXPECT_EQ(AdvertisementWrapper::getRequestParams(), " ");
    host_->answer("getParams", "()Ljava/lang/String;", HostValue::ofString(""));  // a null string
    EXPECT_EQ(AdvertisementWrapper::getRequestParams(), " ");
    EXPECT_EQ(PlatformUtilsWrapper::getNumberOfSuggest(), 0);
}

TEST_F(BridgeTest, FullScreenDelayIsTwoMinutesWhateverTheHost) {
    EXPECT_FLOAT_EQ(AdvertisementWrapper::getAdmobFullDelayTime(), 2.0f);
    // The delay is a constant of the wrapper; the host is not asked for it.
    EXPECT_TRUE(host_->calls().empty());
}

}  // namespace
