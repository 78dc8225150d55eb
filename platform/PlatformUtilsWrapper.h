#pragma once

// Small host counters; same lookup and fall-back rules as AdvertisementWrapper.
class PlatformUtilsWrapper {
public:
    PlatformUtilsWrapper() = delete;

    // "getNumberOfSuggestion" ()I; missing: 0.
    static int getNumberOfSuggest();
    // "setNumberOfSuggestion" (I)V; missing: nothing.
    static void setNumberOfSuggest(int n);
};
