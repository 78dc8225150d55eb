/*
 * Sets up promo tests with a harness, a local server and a host that reports a network, and makes
 * PNG data for them. The server must be running before its address goes into GlobalConfig. The
 * waiting helpers keep stepping the engine while real time passes.
 */
#include "tests/promo/PromoFixture.h"

#include <chrono>
#include <thread>
#include <vector>

#include "app/GlobalConfig.h"
#include "engine/assets/Image.h"
#include "engine/assets/FileUtils.h"
#include "engine/base/Ref.h"
#include "engine/host/HostInterface.h"
#include "engine/net/HttpClient.h"

namespace promotest {

// Encodes by saving a temporary file and reading it back. The file name is fixed, so calls must
// not overlap.
std::string pngBytes(int width, int height, eng::Color4B colour) {
    // Widening width first keeps the product in size_t; 2 by 3 pixels need 24 bytes.
    std::vector<unsigned char> rgba(size_t(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = colour.r;
        rgba[i + 1] = colour.g;
        rgba[i + 2] = colour.b;
        rgba[i + 3] = colour.a;
    }
    eng::RefPtr<eng::Image> image(eng::Image::create());
    image->initWithRawData(rgba.data(), width, height);
    const std::string path = eng::FileUtils::getInstance()->getWritablePath() + "fixture-picture.png";
    image->saveToFile(path, false);
    std::string bytes;
    eng::FileUtils::readWholeFile(path, bytes);
    eng::FileUtils::getInstance()->removeFile(path);
    return bytes;
}

PromoTest::PromoTest() : PromoTest(test::Harness::Options{}) {}

PromoTest::PromoTest(const test::Harness::Options& options) : h(options), server(promoserver::Options{}) {
    EXPECT_TRUE(server.start()) << server.error();
    h.host().answer("isNetworkOnline", "()Z", eng::HostValue::ofBool(true));
    h.host().answer("getParams", "()Ljava/lang/String;", eng::HostValue::ofString(kParams));
    GlobalConfig::getInstance()->promoServerUrl = server.baseUrl();
}

PromoTest::~PromoTest() {
    // Before the harness takes the Director down: the client's pending
    // requests hold nodes of the running scene.
    eng::HttpClient::destroyInstance();
    server.stop();
}

// The condition is tested before the deadline, so one that already holds succeeds without a step.
bool PromoTest::stepUntil(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        h.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Always uses the full time, which suits checks that nothing happens.
void PromoTest::settle(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        h.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace promotest
