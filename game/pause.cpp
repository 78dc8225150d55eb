#include "app/SceneFlow.h"
#include "engine/audio/AudioEngine.h"
#include "engine/events/EventKeyboard.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "game/GameScene.h"

void GameScene::menuPauseCallback(eng::Ref*) {
    audioEngine->playEffect("sound/click.wav");
    pauseLayer->setVisible(true);
    pauseButtonMenu->setEnabled(false);
    paused = true;
    setTouchEnabled(false);
    if (pullSoundId != eng::AudioEngine::kInvalidId) audioEngine->pauseEffect(pullSoundId);
}

void GameScene::resumeGame(eng::Ref*) {
    audioEngine->playEffect("sound/click.wav");
    pauseLayer->setVisible(false);
    pauseButtonMenu->setEnabled(true);
    paused = false;
    resume();
    setTouchEnabled(true);
    if (pullSoundId != eng::AudioEngine::kInvalidId) audioEngine->resumeEffect(pullSoundId);
}

void GameScene::quitGame(eng::Ref*) {
    audioEngine->stopAllEffects();
    SceneFlow::go(SceneFlow::Route::kLevelToMap);
}

void GameScene::onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event*) {
    if (key != eng::EventKeyboard::KeyCode::KEY_BACK) return;
    if (summaryLayer->isVisible())
        quitGameFalse(nullptr);
    else if (!pauseLayer->isVisible())
        menuPauseCallback(nullptr);
    else
        resumeGame(nullptr);
}
