#pragma once

// The one table of scene changes. A screen that hands over to another names
// the change here instead of including the other screen, so the screens never
// include one another; only SceneFlow.cpp knows them all. Each route is one
// row of the game's flow and carries that row's transition.
class SceneFlow {
public:
    enum class Route {
        kLoadingToTitle,     // 0.5 s fade; the title's first entry
        kTitleToMap,         // the play button: 0.5 s fade
        kMapToTitle,         // back: immediate
        kMapToShop,          // the briefing's play button with money: immediate
        kMapToLevel,         // ... without money: immediate
        kShopToLevel,        // immediate
        kShopToMap,          // immediate
        kLevelToShop,        // continue after a win, or replay with money: immediate
        kLevelToLevel,       // replay without money: immediate
        kLevelToMap,         // exit, or closing a lost level: immediate
        kTransferToTitle,    // the transfer screen's hand-overs: immediate ...
        kTransferToFirstTitle,
        kTransferToMap,
        kTransferToShop,
        kTransferToLevel,    // ... except level play, faded in over 0.4 s
        kTitleToMoreApps,    // the more-games button: pushed over the title, immediate
        kQuitAdToMoreApps,   // the quit advertisement's More: pushed behind a 0.5 s flip
        kMoreAppsBack,       // the more-apps screen pops itself: immediate
    };

    // Replaces the running scene along the route (the more-apps routes push
    // and pop instead); level is the level number of the shop or level play
    // it leads to (ignored by the others).
    static void go(Route route, int level = 0);
};
