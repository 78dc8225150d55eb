// Frame time of the title screen and of the more-apps list while the
// promotion server holds a request open and never answers, against the same
// screens with no promotion server at all, stepped only (as the headless game
// runs) and stepped and drawn (as a window runs, here in SDL's software
// renderer). The game must not wait on the network: the figures should match
// their no-server line.
//
//   build/default/bench/bench_promo_hang
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/GlobalConfig.h"
#include "bench/HeadlessWorld.h"
#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/headless/HeadlessSession.h"
#include "engine/base/Clock.h"
#include "engine/host/HostInterface.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "menus/TitleScene.h"
#include "platform/DesktopHostMethods.h"
#include "promo/MoreAppContainer.h"
#include "tools/promo_server/PromoServer.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// What the server does; the *_SHOWN cases answer everything, so the same
// screen is measured with and without a request held open.
enum class Hang { NONE, AD_REQUEST, AD_PICTURE, AD_SHOWN, MORE_APPS_LIST, MORE_APPS_SHOWN };

struct World {
    eng::ManualClock clock{1'700'000'000.0};
    std::unique_ptr<eng::HeadlessSession> session;
    std::unique_ptr<promoserver::PromoServer> server;
    std::string dataDir;

    explicit World(Hang hang) {
        dataDir = benchworld::startHeadlessEngine(clock, session);

        DesktopHostSettings host;
        host.version = "bench";
        host.language = "en";
        if (hang != Hang::NONE) {
            promoserver::Options options;
            options.folder = std::string(CQ_SOURCE_DIR) + "/tools/promo_server/samples";
            const bool listHangs = hang == Hang::AD_REQUEST || hang == Hang::MORE_APPS_LIST;
            const bool shown = hang == Hang::AD_SHOWN || hang == Hang::MORE_APPS_SHOWN;
            options.mode = listHangs ? promoserver::Mode::SILENT : promoserver::Mode::NORMAL;
            options.pictureMode = shown ? promoserver::Mode::NORMAL : promoserver::Mode::SILENT;
            server = std::make_unique<promoserver::PromoServer>(options);
            server->start();
            host.promoUrl = server->baseUrl();
            GlobalConfig::getInstance()->promoServerUrl = server->baseUrl();
        }
        eng::HostInterface::set(createDesktopHost(host));

        eng::Director* director = eng::Director::getInstance();
        director->runWithScene(TitleScene::scene(true));
        director->mainLoop(0);
        if (hang == Hang::MORE_APPS_LIST || hang == Hang::MORE_APPS_SHOWN) {
            director->pushScene(MoreAppContainer::createScene());
            director->mainLoop(0);
        }
        // A second for every answer to arrive and every held request to be held.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (server && std::chrono::steady_clock::now() < end) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~World() {
        eng::HttpClient::destroyInstance();
        if (server) server->stop();
        eng::Director::destroyInstance();
        session.reset();
        eng::UserDefault::destroyInstance();
        GlobalConfig::destroyInstance();
        eng::HostInterface::set(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    void step() {
        clock.advance(kFrame);
        eng::Director::getInstance()->mainLoop(kFrame);
    }
};

void frames(benchmark::State& state, Hang hang) {
    World world(hang);
    const bool drawn = state.range(0) != 0;
    for (auto _ : state) {
        world.step();
        if (drawn) world.session->draw();
    }
    state.counters["held_requests"] = world.server ? world.server->heldCount() : 0;
}

void BM_TitleNoPromotionServer(benchmark::State& state) { frames(state, Hang::NONE); }
void BM_TitleAdRequestHangs(benchmark::State& state) { frames(state, Hang::AD_REQUEST); }
void BM_TitleAdPictureHangs(benchmark::State& state) { frames(state, Hang::AD_PICTURE); }
void BM_TitleAdShown(benchmark::State& state) { frames(state, Hang::AD_SHOWN); }
void BM_MoreAppsListHangs(benchmark::State& state) { frames(state, Hang::MORE_APPS_LIST); }
void BM_MoreAppsListShown(benchmark::State& state) { frames(state, Hang::MORE_APPS_SHOWN); }

BENCHMARK(BM_TitleNoPromotionServer)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TitleAdRequestHangs)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TitleAdPictureHangs)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TitleAdShown)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoreAppsListHangs)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoreAppsListShown)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
