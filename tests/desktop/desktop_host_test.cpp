/*
 * Checks the desktop host, which answers the calls the game makes to its platform, and the small
 * helpers it rests on. Most tests create a host, install it as the global one and then go through
 * AdvertisementWrapper, so the whole path from the game's call to the host is covered. Log lines
 * and opened links are caught in the fixture's two lists and examined there, without a browser
 * being started. The helpers for encoding, locale and links are called directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/host/HostInterface.h"
#include "platform/AdvertisementWrapper.h"
#include "platform/DesktopHostMethods.h"

namespace {

using eng::HostValue;

class DesktopHostTest : public testing::Test {
protected:
    DesktopHostTest() {
        // The sink writes into this object, which is why the destructor has to take it out again.
        eng::setLogSink([this](const std::string& line) { log_.push_back(line); });
    }
    // Runs before log_ and opened_ are destroyed. Both the sink and the host's openLink hold a
    // pointer to this fixture, so neither may stay installed globally beyond it.
    ~DesktopHostTest() override {
        eng::setLogSink({});
        eng::HostInterface::set(nullptr);
    }
    // Installs the new host in place of the one before, so a test can call it twice to compare two
    // settings. The recorded log and links are not cleared in between.
    std::shared_ptr<eng::DesktopHost> make(const std::string& promoUrl,
                                           const std::string& rateUrl = "") {
        DesktopHostSettings s;
        s.promoUrl = promoUrl;
        s.version = "1.0.0";
        s.language = "pt";
        s.rateUrl = rateUrl;
        // Records the link and reports success, in place of opening it.
        s.openLink = [this](const std::string& url) {
            opened_.push_back(url);
            return true;
        };
        auto host = createDesktopHost(s);
        eng::HostInterface::set(host);
        return host;
    }
    bool logged(const std::string& part) const {
        return std::any_of(log_.begin(), log_.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    std::vector<std::string> log_;
    std::vector<std::string> opened_;
};

TEST_F(DesktopHostTest, OnlineOnlyWithAPromotionServer) {
    make("");
    EXPECT_FALSE(AdvertisementWrapper::checkNetworkStatus());
    make("http://127.0.0.1:8080");
    EXPECT_TRUE(AdvertisementWrapper::checkNetworkStatus());
}

TEST_F(DesktopHostTest, ParamsNamePlatformVersionAndLanguage) {
    make("");
    EXPECT_EQ(AdvertisementWrapper::getRequestParams(), "platform=desktop&version=1.0.0&language=pt");
}

TEST_F(DesktopHostTest, AdvertisementMethodsAreAbsent) {
    // A promotion server is set here, so the methods are absent even when the host counts as
    // online.
    auto host = make("http://x");
    const std::string cls = CQ_HOST_CLASS;
    // Methods are looked up by name together with a JNI signature: (Z)V takes a boolean and
    // returns nothing, ()Z takes nothing and returns a boolean.
    for (const auto& [name, sig] : std::vector<std::pair<const char*, const char*>>{
             {"setVisibleAdmobBannerJNI", "(Z)V"}, {"showAdmobFullScreen", "()V"},
             {"getAdStatus", "()Z"}, {"showMore", "()V"}, {"shareFacebook", "()V"}})
        EXPECT_FALSE(host->hasStaticMethod(cls, name, sig)) << name;
    EXPECT_FALSE(AdvertisementWrapper::checkCustomAdStatus());
}

TEST_F(DesktopHostTest, WebViewOpensOnlyWebLinks) {
    make("");
    AdvertisementWrapper::showWebScreen("https://example.org/game?id=3");
    AdvertisementWrapper::showWebScreen("http://example.org");
    for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "HTTPS://x",
                            "https://", "http:///etc", "https://a b", "https://a\nb",
                            "-https://x", "ssh://host"}) {
        // Emptied for each link, or the refusal of an earlier one would satisfy the check for this
        // one.
        log_.clear();
        AdvertisementWrapper::showWebScreen(bad);
        EXPECT_TRUE(logged("refused")) << "'" << bad << "' was not refused";
    }
    // Compares the whole list, so it also proves that none of the refused links was opened on the
    // way.
    EXPECT_EQ(opened_, (std::vector<std::string>{"https://example.org/game?id=3", "http://example.org"}));
}

TEST_F(DesktopHostTest, RateScreenOpensTheConfiguredPageOrSaysThereIsNone) {
    make("");
    AdvertisementWrapper::showRateScreen();
    EXPECT_TRUE(opened_.empty());
    // Without a page the call still leaves a trace in the log, under the name of the host method.
    EXPECT_TRUE(logged("voteApp"));
    make("", "https://example.org/rate");
    AdvertisementWrapper::showRateScreen();
    EXPECT_EQ(opened_, std::vector<std::string>{"https://example.org/rate"});
}

TEST_F(DesktopHostTest, TrackerWritesALogLine) {
    make("");
    AdvertisementWrapper::sendTrack("Game Scene Level 12");
    EXPECT_TRUE(logged("Game Scene Level 12"));
}

TEST(DesktopHostHelpers, UrlEncodeKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(urlEncode("1.0.0-rc_1~"), "1.0.0-rc_1~");
    EXPECT_EQ(urlEncode("a b&c=d/e"), "a%20b%26c%3Dd%2Fe");
    // Encoding works on bytes, not characters: this one letter is two bytes in UTF-8 and gives two
    // escapes.
    EXPECT_EQ(urlEncode("\xc3\xb6"), "%C3%B6");
    EXPECT_EQ(urlEncode(""), "");
}

TEST(DesktopHostHelpers, LanguageFromLocale) {
    // Region and encoding are cut off, so "de_DE.UTF-8" gives "de", and upper case is lowered. The
    // C and POSIX locales name no language and fall back to English, as do an empty and a null
    // locale.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"de_DE.UTF-8", "de"}, {"fr", "fr"}, {"pt_BR", "pt"}, {"C", "en"}, {"C.UTF-8", "en"},
        {"POSIX", "en"},       {"", "en"},   {nullptr, "en"}, {"EN_us", "en"}};
    for (const auto& [locale, expected] : cases)
        EXPECT_EQ(languageFromLocale(locale), expected) << (locale ? locale : "(null)");
}

TEST(DesktopHostHelpers, OpenInBrowserRefusesNonWebLinksBeforeStartingAnything) {
    EXPECT_FALSE(openInBrowser("file:///etc/passwd"));
    // The scheme is right here, but the space and the semicolon are not allowed, so checking only
    // the start of a link would not be enough.
    EXPECT_FALSE(openInBrowser("https://x; rm -rf ~"));
}

}  // namespace
