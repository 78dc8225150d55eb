#include <algorithm>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/assets/Animation.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Sprite.h"
#include "game/GameScene.h"
#include "level/BaseObject.h"

namespace {

// 140 units, compared squared; an object exactly 140 away survives.
constexpr double kBlastRadiusSquared = 140.0 * 140.0;
// The blast comes when the fireball is at its largest, not when it starts.
constexpr float kBlastDelaySeconds = 0.3f;
constexpr float kFadeSeconds = 0.1f;
// Time for the last fireball to clear after its blast before a field it
// emptied is summed up.
constexpr float kEndDelaySeconds = 3;

}  // namespace

void GameScene::runExplosionEffect(const eng::Vec2& position) {
    audioEngine->playEffect("sound/bomb_explode.wav");
    // Held on the layer, not the fireball: the count must come down even when
    // the fireball is gone first.
    ++blastsSettling;
    runAction(eng::Sequence::create(eng::DelayTime::create(kBlastDelaySeconds + kEndDelaySeconds),
                                    eng::CallFunc::create([this] { --blastsSettling; })));
    eng::Sprite* fireball = eng::Sprite::create();
    fireball->setPosition(position);
    addChild(fireball, kObjectZ);
    eng::Animation* animation = tntAnimation ? tntAnimation->clone() : eng::Animation::create();
    fireball->runAction(eng::Sequence::create(eng::Animate::create(animation), eng::FadeOut::create(kFadeSeconds),
                                              eng::CallFuncN::create([this](eng::Node* s) { clearItem(s); })));
    fireball->runAction(eng::Sequence::create(eng::DelayTime::create(kBlastDelaySeconds),
                                              eng::CallFuncN::create([this](eng::Node* s) { destroyExplodeItems(s); })));
}

void GameScene::destroyExplodeItems(eng::Ref* sender) {
    auto* fireball = dynamic_cast<eng::Node*>(sender);
    if (!fireball) return;
    const eng::Vec2 centre = fireball->getPosition();

    // Collected first and dropped afterwards: the array is not changed while it
    // is scanned, and `doomed` keeps each object alive until then.
    std::vector<eng::RefPtr<BaseObject>> doomed;
    for (const auto& object : objects) {
        if (distanceBetweenPoints(centre, object->getPosition()) >= kBlastRadiusSquared) continue;
        // Destroyed here before its own blast could reach it again, so every
        // object explodes at most once and a chain always ends.
        if (BaseObject::isExplosive(object->objectType)) runExplosionEffect(object->getPosition());
        doomed.push_back(object);
        ++objectsTaken;
        object->removeFromParentAndCleanup(true);
    }
    if (!doomed.empty()) {
        objects.erase(std::remove_if(objects.begin(), objects.end(),
                                     [&doomed](const eng::RefPtr<BaseObject>& o) {
                                         return std::any_of(doomed.begin(), doomed.end(),
                                                            [&o](const eng::RefPtr<BaseObject>& d) {
                                                                return d.get() == o.get();
                                                            });
                                     }),
                      objects.end());
    }

}
