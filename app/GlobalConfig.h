#pragma once
#include <string>

// The process-wide configuration: scene tags that let late network replies
// find out whether the screen that asked is still there, full-screen
// advertisement pacing, the promotion server's cached answer and the writable
// directory. Not persisted; lives until the process ends. Main thread only.
class GlobalConfig {
public:
    // Created on first use: writablePath from the file utilities, admobDelay from
    // the host bridge, everything else empty or zero; logs "Loaded file path: %s".
    static GlobalConfig* getInstance();
    // Tests only: forgets the singleton so the next getInstance starts afresh.
    static void destroyInstance();

    // sceneTag <- name + the decimal counter, then the counter goes up by one.
    void setSceneTag(const char* name);
    std::string getSceneTag() const { return sceneTag; }

    float getAdmobDelay() const { return admobDelay; }
    float getAdmobLastShow() const { return admobLastShow; }
    void setAdmobLastShow(float minutes) { admobLastShow = minutes; }

    // Local time of day in minutes since midnight (seconds count as fractions),
    // from the director's injected clock.
    float getCurrentTime() const;

    // The pacing rule: the whole minutes between now and the last showing,
    // truncated toward zero and taken absolute (so a showing just before
    // midnight does not block the next day), must reach the delay.
    static bool isFullScreenAdDue(float nowMinutes, float lastShowMinutes, float delayMinutes);
    // Shows a full-screen advertisement through the host when one is due and
    // records the time; returns whether it asked the host.
    bool showFullScreenAdIfDue();

    // Fields in the order the game documents them; the promotion layer writes
    // the three ad* fields directly.
    std::string writablePath;
    std::string adAppUrl;
    std::string adThumbnailUrl;
    bool adCacheValid = false;
    std::string sceneTag;
    int sceneTagCounter = 0;
    float admobDelay = 0;
    float admobLastShow = 0;
    // Base address of the promotion server ("" when none is configured: the
    // desktop front end sets it from --promo-url).
    std::string promoServerUrl;

private:
    GlobalConfig();
};
