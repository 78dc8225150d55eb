/*
 * Keeps one shared configuration object, made on first use, and works out scene tags and
 * advertisement pacing from its fields. Times are minutes of the local day taken from the
 * director's clock, so the last showing and the present moment compare directly.
 */
#include "app/GlobalConfig.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "platform/AdvertisementWrapper.h"

namespace {
std::unique_ptr<GlobalConfig>& instanceSlot() {
    static std::unique_ptr<GlobalConfig> instance;
    return instance;
}
}  // namespace

GlobalConfig::GlobalConfig()
    : writablePath(eng::FileUtils::getInstance()->getWritablePath()),
      admobDelay(AdvertisementWrapper::getAdmobFullDelayTime()) {
    eng::log("Loaded file path: %s", writablePath.c_str());
}

GlobalConfig* GlobalConfig::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new GlobalConfig());
    return slot.get();
}

// Pointers handed out by getInstance dangle after this.
void GlobalConfig::destroyInstance() { instanceSlot().reset(); }

// The counter makes two visits to one screen differ: "LoadingScene" with the counter at 0 gives
// LoadingScene0, and a later visit gets a higher number. A null name leaves the number alone.
void GlobalConfig::setSceneTag(const char* name) {
    sceneTag = std::string(name ? name : "") + std::to_string(sceneTagCounter);
    sceneTagCounter += 1;
}

// At 13:30:30 the sum is 30 + 1800 + 46800 = 48630 seconds, which gives 810.5 minutes.
float GlobalConfig::getCurrentTime() const {
    const double now = eng::Director::getInstance()->getCurrentTimeSeconds();
    const std::time_t seconds = static_cast<std::time_t>(std::floor(now));
    std::tm local{};
    localtime_r(&seconds, &local);
    return static_cast<float>(local.tm_sec + 60 * local.tm_min + 3600 * local.tm_hour) / 60.0f;
}

// With a delay of 3, a gap of 2.9 minutes truncates to 2 and is not due. Across midnight, 1 minus
// 1439 gives 1438 after abs, which is.
bool GlobalConfig::isFullScreenAdDue(float nowMinutes, float lastShowMinutes, float delayMinutes) {
    const int elapsed = std::abs(static_cast<int>(nowMinutes - lastShowMinutes));
    return static_cast<float>(elapsed) >= delayMinutes;
}

bool GlobalConfig::showFullScreenAdIfDue() {
    if (!isFullScreenAdDue(getCurrentTime(), admobLastShow, admobDelay)) return false;
    AdvertisementWrapper::showAdmobFullScreen();
    admobLastShow = getCurrentTime();
    return true;
}
