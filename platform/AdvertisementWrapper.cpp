#include "platform/AdvertisementWrapper.h"

#include "engine/base/Log.h"
#include "platform/HostCall.h"

using eng::HostValue;
using platform::callHost;

namespace {

// A host that answers with anything but a boolean is treated like one that
// lacks the method.
bool boolOr(const std::optional<HostValue>& result, bool fallback) {
    if (!result || result->kind != HostValue::Kind::BOOL) return fallback;
    return result->b;
}

}  // namespace

void AdvertisementWrapper::setAdmobBannerVisible(bool visible) {
    callHost("setVisibleAdmobBannerJNI", "(Z)V", {HostValue::ofBool(visible)});
}

void AdvertisementWrapper::showAdmobFullScreen() { callHost("showAdmobFullScreen", "()V"); }

bool AdvertisementWrapper::checkNetworkStatus() {
    return boolOr(callHost("isNetworkOnline", "()Z"), false);
}

bool AdvertisementWrapper::checkCustomAdStatus() {
    return boolOr(callHost("getAdStatus", "()Z"), false);
}

void AdvertisementWrapper::sendTrack(const char* name) {
    callHost("sendTracker", "(Ljava/lang/String;)V", {HostValue::ofString(name ? name : "")});
}

void AdvertisementWrapper::showRateScreen() { callHost("voteApp", "()V"); }

void AdvertisementWrapper::showMoreAppScreen() { callHost("showMore", "()V"); }

void AdvertisementWrapper::showShareFBScreen() { callHost("shareFacebook", "()V"); }

void AdvertisementWrapper::showWebScreen(std::string url) {
    callHost("showWebview", "(Ljava/lang/String;)V", {HostValue::ofString(std::move(url))});
}

bool AdvertisementWrapper::checkDeviceOk() {
    return boolOr(callHost("getOpenGLVersion", "()Z"), false);
}

std::string AdvertisementWrapper::getRequestParams() {
    const auto result = callHost("getParams", "()Ljava/lang/String;");
    // The native interface cannot tell a null string from an empty one; both
    // get the fallback so a promotion request never goes out with no body.
    if (!result || result->kind != HostValue::Kind::STRING || result->s.empty()) return " ";
    eng::log("%s", result->s.c_str());
    return result->s;
}

float AdvertisementWrapper::getAdmobFullDelayTime() { return 2.0f; }
