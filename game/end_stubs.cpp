// delete when the real ones land.
// Placeholders for the level-end, pause, power-up, explosion and reward methods
// (game/summary.cpp, pause.cpp, powerups.cpp, explosions.cpp, rewards.cpp) so
// that level play links before those files exist. Not weak on purpose: inside a
// static library a weak placeholder would silently win over the real method.
#include "game/GameScene.h"

#define CQ_PLACEHOLDER

CQ_PLACEHOLDER void GameScene::processGameSum() { levelFinished = true; }
CQ_PLACEHOLDER void GameScene::showSummaryDialog(bool) {}
CQ_PLACEHOLDER void GameScene::showAdmobFullscreen() {}
CQ_PLACEHOLDER void GameScene::goToShopScene(eng::Ref*) {}
CQ_PLACEHOLDER void GameScene::replay(eng::Ref*) {}
CQ_PLACEHOLDER void GameScene::menuReplayCallback(eng::Ref*) {}
CQ_PLACEHOLDER void GameScene::gameOver(eng::Ref*) {}
CQ_PLACEHOLDER void GameScene::quitGameFalse(eng::Ref*) {}
CQ_PLACEHOLDER void GameScene::quitGame(eng::Ref*) {}
CQ_PLACEHOLDER void GameScene::menuPauseCallback(eng::Ref*) {}
CQ_PLACEHOLDER void GameScene::resumeGame(eng::Ref*) {}
CQ_PLACEHOLDER void GameScene::onKeyReleased(eng::EventKeyboard::KeyCode, eng::Event*) {}
CQ_PLACEHOLDER void GameScene::menuDynamiteCallback(eng::Ref*) {}
CQ_PLACEHOLDER void GameScene::throwDynamite() {}
CQ_PLACEHOLDER void GameScene::dynamiteExplode(eng::Ref*) {}
CQ_PLACEHOLDER void GameScene::clearItem(eng::Ref*) {}
CQ_PLACEHOLDER void GameScene::menuTimeCallback(eng::Ref*) {}
CQ_PLACEHOLDER void GameScene::menuLampCallback(eng::Ref*) {}
CQ_PLACEHOLDER void GameScene::runExplosionEffect(const eng::Vec2&) {}
CQ_PLACEHOLDER void GameScene::destroyExplodeItems(eng::Ref*) {}
CQ_PLACEHOLDER int GameScene::luckyReward(int) { return 0; }
CQ_PLACEHOLDER void GameScene::runRewardAnimation(int) {}
CQ_PLACEHOLDER void GameScene::waitForMoneyBubble() {}
