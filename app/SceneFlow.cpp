/*
 * Carries out scene changes from a table. go looks up the route's row, builds the target scene,
 * wraps it in a transition when the row has a fade time, and then replaces, pushes or pops on the
 * director. How a change looks and which screen it leads to are data in the rows; how a screen is
 * built is known to sceneFor alone.
 */
#include "app/SceneFlow.h"

#include "app/LoadingScene.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "game/GameScene.h"
#include "menus/LevelScene.h"
#include "menus/ShopScene.h"
#include "menus/TitleScene.h"
#include "promo/MoreAppContainer.h"
#include "promo/PelomarAds.h"

namespace {

// Title and first title are one screen built with a different flag. kBelow stands for whatever
// lies under the running scene and has no builder.
enum class Screen { kTitle, kFirstTitle, kLevelMap, kShop, kLevel, kMoreApps, kBelow };
// The more-apps screen lies over the screen that opened it and goes back to it.
enum class Change { kReplace, kPush, kPop };
enum class Look { kFade, kFlip };

// The defaults describe the common case, a replacement that fades if it has a time at all, so most
// rows need just three values. look has no effect while fadeSeconds is 0.
struct Row {
    SceneFlow::Route route;
    Screen to;
    float fadeSeconds;  // 0: immediate
    Change change = Change::kReplace;
    Look look = Look::kFade;
};

using Route = SceneFlow::Route;
constexpr float kTransferFadeSeconds = 0.4f;

// go takes the first row that matches, so a route should have one row. Times come from the
// screens' own constants where they have one. A new Route value needs a row here, or go logs it
// and changes nothing.
constexpr Row kRows[] = {
    {Route::kLoadingToTitle, Screen::kFirstTitle, LoadingScene::kFadeSeconds},
    {Route::kTitleToMap, Screen::kLevelMap, TitleScene::kPlayFadeSeconds},
    {Route::kMapToTitle, Screen::kTitle, 0},
    {Route::kMapToShop, Screen::kShop, 0},
    {Route::kMapToLevel, Screen::kLevel, 0},
    {Route::kShopToLevel, Screen::kLevel, 0},
    {Route::kShopToMap, Screen::kLevelMap, 0},
    {Route::kLevelToShop, Screen::kShop, 0},
    {Route::kLevelToLevel, Screen::kLevel, 0},
    {Route::kLevelToMap, Screen::kLevelMap, 0},
    {Route::kTransferToTitle, Screen::kTitle, 0},
    {Route::kTransferToFirstTitle, Screen::kFirstTitle, 0},
    {Route::kTransferToMap, Screen::kLevelMap, 0},
    {Route::kTransferToShop, Screen::kShop, 0},
    {Route::kTransferToLevel, Screen::kLevel, kTransferFadeSeconds},
    {Route::kTitleToMoreApps, Screen::kMoreApps, 0, Change::kPush},
    {Route::kQuitAdToMoreApps, Screen::kMoreApps, PelomarAds::kMoreFlipSeconds, Change::kPush, Look::kFlip},
    {Route::kMoreAppsBack, Screen::kBelow, 0, Change::kPop},
};

// Builds a new scene at each call. Only the shop and level play use the level; kBelow gives
// nullptr, which go does not meet as long as that target is paired with kPop.
eng::Scene* sceneFor(Screen screen, int level) {
    switch (screen) {
        case Screen::kTitle: return TitleScene::scene(false);
        case Screen::kFirstTitle: return TitleScene::scene(true);
        case Screen::kLevelMap: return LevelScene::scene();
        case Screen::kShop: return ShopScene::scene(level);
        case Screen::kLevel: return GameScene::scene(level);
        case Screen::kMoreApps: return MoreAppContainer::createScene();
        case Screen::kBelow: break;
    }
    return nullptr;
}

}  // namespace

void SceneFlow::go(Route route, int level) {
    for (const Row& row : kRows) {
        if (row.route != route) continue;
        eng::Director* director = eng::Director::getInstance();
        // Popping comes first because the scene to return to already exists on the director's
        // stack and must not be built again.
        if (row.change == Change::kPop) {
            director->popScene();
            return;
        }
        eng::Scene* next = sceneFor(row.to, level);
        // The transition takes the new scene's place in next, so the director is handed the
        // wrapper. The cast gives both branches of the choice one pointer type.
        if (row.fadeSeconds > 0)
            next = row.look == Look::kFlip ? static_cast<eng::Scene*>(eng::TransitionFlipX::create(row.fadeSeconds, next))
                                           : eng::TransitionFade::create(row.fadeSeconds, next);
        // Pushing keeps the running scene beneath the new one, which is what lets kMoreAppsBack
        // return to it.
        if (row.change == Change::kPush) director->pushScene(next);
        else director->replaceScene(next);
        return;
    }
    eng::log("SceneFlow: route %d has no row; the scene stays", static_cast<int>(route));
}
