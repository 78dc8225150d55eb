#include "app/SceneFlow.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/InputAction.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "game/GameScene.h"

// The pause button's menu is disabled so that it cannot fire under the dialog. A claw sound in
// progress is held, not stopped, so resumeGame can continue it.
void GameScene::menuPauseCallback(eng::Ref*) {
    eng::log("play: paused");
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

void GameScene::onKeyPressed(eng::EventKeyboard::KeyCode key, eng::Event*) {
    using eng::InputAction;
    const InputAction action = eng::inputActionOf(key);
    // The summary and the pause dialog take their keys through their own focus.
    if (summaryLayer->isVisible()) return;
    if (action == InputAction::PAUSE || action == InputAction::FOCUS_LOST) {
        // The focus coming back leaves the game paused: the player resumes.
        if (!pauseLayer->isVisible()) menuPauseCallback(nullptr);
        else if (action == InputAction::PAUSE) resumeGame(nullptr);
        return;
    }
    if (paused) return;
    // A player on keys or a pad has no press before the lamp's use to start
    // decoding its flash (a finger has, on the lamp button): their first key
    // of the level starts it, so that the flash is ready when it is used.
    prepareLampFlash();
    switch (action) {
        case InputAction::CONFIRM:
        case InputAction::DOWN: shootClaw(); break;
        case InputAction::POWER_UP_1: menuDynamiteCallback(nullptr); break;
        case InputAction::POWER_UP_2: menuTimeCallback(nullptr); break;
        case InputAction::POWER_UP_3: menuLampCallback(nullptr); break;
        default: break;
    }
}

// BACK acts on release: it leaves from the summary, opens the pause dialog during play and closes
// it when already open.
void GameScene::onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event*) {
    if (eng::inputActionOf(key) != eng::InputAction::BACK) return;
    if (summaryLayer->isVisible())
        quitGameFalse(nullptr);
    else if (!pauseLayer->isVisible())
        menuPauseCallback(nullptr);
    else
        resumeGame(nullptr);
}
