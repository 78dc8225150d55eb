#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "tests/support/Harness.h"
#include "tools/promo_server/PromoServer.h"

// The promotion tests: a headless game and the stand-in promotion server on a
// free port of 127.0.0.1, with a recording host that reports a network and
// hands out a fixed parameter string.
namespace promotest {

constexpr const char* kParams = "platform=test&version=1";

// A PNG of w x h pixels in one colour.
std::string pngBytes(int width, int height, eng::Color4B colour = {200, 80, 40, 255});

class PromoTest : public ::testing::Test {
protected:
    PromoTest();
    explicit PromoTest(const test::Harness::Options& options);
    ~PromoTest() override;

    // Steps 1/60 s frames, pausing a little of real time between them, until
    // done() holds or `seconds` of real time have passed. Returns done().
    bool stepUntil(const std::function<bool()>& done, double seconds = 5.0);
    // Steps frames for `seconds` of real time: long enough for a reply that
    // should change nothing to have arrived and been handled.
    void settle(double seconds = 0.3);
    std::string url(const std::string& path) const { return server.baseUrl() + path; }
    std::string pictureUrl(const std::string& name) const { return url(std::string("/pictures/") + name); }
    int pictureRequests(const std::string& name) const {
        return server.requestCount(std::string("/pictures/") + name);
    }

    test::Harness h;
    promoserver::PromoServer server;
};

}  // namespace promotest
