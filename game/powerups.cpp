#include "app/GameFont.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "game/GameScene.h"
#include "level/BaseObject.h"

namespace {

constexpr float kExtraSeconds = 10;
constexpr float kStickFlightSeconds = 0.15f;
constexpr float kStickScale = 0.4f;
// The blast frames are drawn for an explosive's 140-unit reach; a stick only
// breaks what hangs on the claw, so its blast is smaller, about the size of a
// large nugget and its dust.
constexpr float kBlastScale = 0.6f;

// The lamp flash is the biggest picture of a level and most levels never show
// it: its frames are there from the start, its pixels come with the first flash.
constexpr const char* kLampFlashSheet = "Graphics/image_lamp_flash.plist";
constexpr const char* kLampFlashPicture = "Graphics/image_lamp_flash.png";

eng::Animate* playOnce(eng::Animation* animation) {
    // Every user plays its own copy so the stored animation keeps one loop.
    return eng::Animate::create(animation ? animation->clone() : eng::Animation::create());
}

}  // namespace

void GameScene::menuDynamiteCallback(eng::Ref*) {
    // A finished level keeps its stock: the dialog already saved it.
    if (levelFinished) return;
    // Only an object still on its way up can be blown off the claw; once it is
    // at the winch it has been paid and a stick would be thrown away.
    if (grabbedObject && clawState == kReeling) throwDynamite();
}

void GameScene::throwDynamite() {
    if (dynamiteCount <= 0) return;
    audioEngine->playEffect("sound/use_item.wav");
    resetMinerAnimation();
    runMinerAnimation(kPoseThrow);

    eng::Sprite* stick = eng::Sprite::createWithSpriteFrameName("item_dynamite.png");
    stick->setScale(kStickScale);
    stick->setPosition(clawPivot->getPosition());
    addChild(stick, kObjectZ);
    const eng::Vec2 target = grabbedObject ? clawHead->convertToWorldSpace(grabbedObject->getPosition()) : clawTip();
    stick->runAction(eng::Sequence::create(eng::FadeIn::create(0), eng::MoveTo::create(kStickFlightSeconds, target),
                                           eng::CallFuncN::create([this](eng::Node* s) { dynamiteExplode(s); })));
    clawLocked = true;
    --dynamiteCount;
    updateDianamiteDisplay(0);
}

void GameScene::dynamiteExplode(eng::Ref* sender) {
    // The blown-up object pays nothing.
    if (grabbedObject) grabbedObject->removeFromParentAndCleanup(true);
    if (auto* stick = dynamic_cast<eng::Node*>(sender)) {
        // The stick flies small; its blast is drawn at a size of its own, or it
        // would read as a spark behind the claw.
        stick->setScale(kBlastScale);
        stick->runAction(eng::Sequence::create(playOnce(tntAnimation.get()),
                                               eng::CallFuncN::create([this](eng::Node* s) { clearItem(s); })));
    }
    // The summary keeps the claw frozen for the rest of the scene.
    if (!levelFinished) clawLocked = false;
    grabbedObject = nullptr;
    showIdleClaw();
}

void GameScene::clearItem(eng::Ref* sender) {
    if (auto* node = dynamic_cast<eng::Node*>(sender)) node->removeFromParentAndCleanup(true);
}

void GameScene::menuTimeCallback(eng::Ref*) {
    if (levelFinished) return;
    if (timeItemCount > 0) {
        const float cx = visibleOrigin.x + visibleSize.width / 2;
        const float cy = visibleOrigin.y + visibleSize.height / 2;
        audioEngine->playEffect("sound/use_item.wav");
        timeLeft += kExtraSeconds;
        --timeItemCount;
        eng::Label* bonus = gameLabel("+10s bonus!", 30);
        bonus->setPosition(cx + 30, cy - 70);
        addChild(bonus, kTimeBonusZ);
        bonus->runAction(eng::Spawn::create(eng::MoveTo::create(1, eng::Vec2(cx + 30, cy + 200)),
                                            eng::FadeOut::create(1)));
    }
    updateDianamiteDisplay(0);
}

void GameScene::addLampFlashSheet() {
    frameCache->addSpriteFramesWithFile(kLampFlashSheet,
                                        eng::TextureCache::getInstance()->addImageWhenFirstDrawn(kLampFlashPicture));
}

void GameScene::prepareLampFlash() {
    if (levelFinished || lampCount <= 0 || lampUsed) return;
    eng::TextureCache::getInstance()->preloadImages({kLampFlashPicture});
}

void GameScene::menuLampCallback(eng::Ref*) {
    if (levelFinished) return;
    if (lampCount > 0 && !lampUsed) {
        audioEngine->playEffect("sound/use_item.wav");
        lampUsed = true;
        --lampCount;

        eng::Sprite* flash = eng::Sprite::create();
        flash->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        flash->setPosition(visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + visibleSize.height / 2);
        flash->setScale(1.3f);
        addChild(flash, kFlyingZ);
        flash->runAction(eng::Sequence::create(playOnce(minerLampAnimation.get()), eng::FadeOut::create(0)));

        for (const auto& object : objects) {
            if (!object->hidden) continue;
            object->setVisible(true);
            object->hidden = false;
            eng::Sprite* glow = eng::Sprite::create();
            glow->setScale(0.9f);
            glow->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            const eng::Size size = object->getContentSize();
            glow->setPosition(size.width / 2, size.height / 2);
            object->addChild(glow, kObjectGlowZ);
            glow->runAction(eng::Sequence::create(playOnce(appearAnimation.get()), eng::FadeOut::create(0)));
        }
    }
    updateDianamiteDisplay(0);
}
