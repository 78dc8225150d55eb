/*
 * Sets a creature walking to and fro from the place where it was laid out, with its frame
 * animation running alongside. The walk and the frames are separate endless actions on the same
 * node. The frames come from the scene fields that initAnimations fills, so it has to run first,
 * or the creature walks without changing its picture.
 */
#include <cstdlib>

#include "engine/actions/ActionInterval.h"
#include "engine/assets/Animation.h"
#include "game/GameScene.h"
#include "level/BaseObject.h"

namespace {

constexpr long kMinStretch = 250;   // units walked before turning: 250 .. 499
constexpr long kStretchRange = 250;
constexpr float kWalkSpeed = 50;    // units per second

}  // namespace

// Creature pictures face left at x-scale 1; -1 mirrors them to face right.
void GameScene::runCreatureActions(BaseObject* creature) {
    const eng::Vec2 home = creature->getPosition();
    // A remainder of 50 gives 300 units, so each leg takes 6 s.
    const float stretch = static_cast<float>(lrand48() % kStretchRange + kMinStretch);
    const float seconds = stretch / kWalkSpeed;
    // The first leg heads for the far half of the screen; a creature exactly in the middle goes
    // left.
    const bool startsLeft = home.x < visibleSize.width / 2;
    const float out = startsLeft ? 1.0f : -1.0f;   // direction of the first leg
    const float facingOut = -out;                   // x-scale that faces that way

    creature->setScaleX(facingOut);
    // Both moves aim at fixed points, so no drift builds up over the rounds. The zero-length
    // scalings turn the creature at each end.
    creature->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::MoveTo::create(seconds, eng::Vec2(home.x + out * stretch, home.y)),
        eng::ScaleTo::create(0, -facingOut, 1),
        eng::MoveTo::create(seconds, home),
        eng::ScaleTo::create(0, facingOut, 1))));

    if (eng::Animation* animation = creatureAnimation(creature->objectType)) {
        eng::Animation* copy = animation->clone();
        creature->runAction(eng::RepeatForever::create(eng::Animate::create(copy)));
    }
}

// The scene keeps ownership of the result. Types without frames give nullptr, which the caller
// accepts.
eng::Animation* GameScene::creatureAnimation(int type) const {
    switch (type) {
        case Mouse: return mouseAnimation;
        case MouseBomb: return mouseBombAnimation;
        case MouseDiamond: return mouseDiamondAnimation;
        case MouseDiamond1: return mouseDiamond1Animation;
        case MouseDiamond2: return mouseDiamond2Animation;
        case MouseDiamond3: return mouseDiamond3Animation;
        case MouseDiamond4: return mouseDiamond4Animation;
        case Fish: return fishAnimation;
        case FishBomb: return fishBombAnimation;
        case FishDiamond1: return fishDiamond1Animation;
        case FishDiamond2: return fishDiamond2Animation;
        case FishDiamond3: return fishDiamond3Animation;
        case FishDiamond4: return fishDiamond4Animation;
        default: return nullptr;
    }
}
