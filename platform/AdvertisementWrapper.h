#pragma once
#include <string>

// The game's side of the host activity: advertisements, analytics, rating,
// web view, network state and the promotion request parameters. Each call looks
// up one static method of the host activity class (CQ_HOST_CLASS) by name and
// type signature on every call, and falls back to a fixed harmless result when
// the host lacks it. Main thread only; holds no state.
class AdvertisementWrapper {
public:
    AdvertisementWrapper() = delete;

    // "setVisibleAdmobBannerJNI" (Z)V; missing: nothing.
    static void setAdmobBannerVisible(bool visible);
    // "showAdmobFullScreen" ()V; missing: nothing.
    static void showAdmobFullScreen();
    // "isNetworkOnline" ()Z; missing: false.
    static bool checkNetworkStatus();
    // "getAdStatus" ()Z; missing: false.
    static bool checkCustomAdStatus();
    // "sendTracker" (Ljava/lang/String;)V; missing: nothing.
    static void sendTrack(const char* name);
    // "voteApp" ()V; missing: nothing.
    static void showRateScreen();
    // "showMore" ()V; missing: nothing.
    static void showMoreAppScreen();
    // "shareFacebook" ()V; missing: nothing.
    static void showShareFBScreen();
    // "showWebview" (Ljava/lang/String;)V; an empty link is passed on as it is.
    static void showWebScreen(std::string url);
    // "getOpenGLVersion" ()Z; missing: false.
    static bool checkDeviceOk();
    // "getParams" ()Ljava/lang/String;, logged with "%s". Missing, or no or an
    // empty string returned: a single space, so a promotion request never has
    // an empty body.
    static std::string getRequestParams();
    // Least minutes between two full-screen advertisements; asks nobody.
    static float getAdmobFullDelayTime();
};
