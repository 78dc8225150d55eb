/*
 * Runs the claw and the level clock: builds the miner, rope and claw, then moves the claw through
 * swinging, shooting and reeling until a catch is paid out. update takes real frame time and hands
 * at most one fixed step per frame to runFixedStep, which picks the step method by clawState.
 * shootClaw starts a shot, stepShooting turns it round at the field's edge or the first object
 * hit, and stepReeling brings it home. createMinerAt must run before the first step or touch,
 * since they use its nodes unchecked.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/events/Touch.h"
#include "engine/render/Sprite.h"
#include "game/GameScene.h"
#include "level/BaseObject.h"

namespace {

constexpr float kSwingLimit = 75;       // the swing turns once beyond this, so it peaks at 76
constexpr float kShootSpeed = 6.8f;     // units per fixed step
constexpr float kEnergyDrinkBonus = 5;
constexpr float kMaxReelSpeed = 6;
constexpr int kCountUpStep = 11;        // money shown per fixed step
constexpr double kHookTolerance = 400;  // added to the squared radius
constexpr float kRopeTop = -1;          // clawHead y when the claw is home
constexpr float kHudBand = 140;         // taps this close to the top belong to the HUD

// Compares squares to spare a root. With radius 20 the limit is 400 + 400 = 800, so the object is
// hooked within about 28.3 units; even radius 0 is hooked within 20. The tip is in world space and
// the object's position in the layer's, so the layer must stay unmoved and unscaled.
bool touches(const BaseObject* object, const eng::Vec2& tip) {
    const double r = object->radius;
    return GameScene::distanceBetweenPoints(tip, object->getPosition()) < r * r + kHookTolerance;
}

}  // namespace

void GameScene::createMinerAt(const eng::Vec2& p) {
    miner = eng::Sprite::createWithSpriteFrameName("miner_1.png");
    miner->setAnchorPoint(eng::Vec2(0.5f, 0));
    miner->setPosition(p + eng::Vec2(5, -10));
    miner->setScale(0.9f);
    runMinerAnimation(kPoseIdle);
    addChild(miner, kMinerZ);

    rope = eng::Sprite::createWithSpriteFrameName("rope.png");
    rope->setAnchorPoint(eng::Vec2(0.5f, 1));
    rope->setPosition(p);
    // Stays hidden until the first touch; runFixedStep then keeps stretching it from the pivot to
    // the claw.
    rope->setVisible(false);
    addChild(rope, kMinerZ);

    clawPivot = eng::Node::create();
    clawPivot->setAnchorPoint(eng::Vec2(0, 1));
    clawPivot->setPosition(p + eng::Vec2(33, 38));
    clawHead = eng::Node::create();
    clawHead->setPosition(0, kRopeTop);
    clawPivot->addChild(clawHead);
    // Degrees per fixed step. stepSwinging flips only the sign, so the speed stays 1.
    swingStep = -1;

    clawClosed = eng::Sprite::createWithSpriteFrameName("picker_close.png");
    clawClosed->setAnchorPoint(eng::Vec2(0.51f, 0.9f));
    clawClosed->setScale(0.8f);
    clawClosed->setPosition(0, 0);
    clawOpen = eng::Sprite::createWithSpriteFrameName("picker_open.png");
    clawOpen->setPosition(0, 0);
    clawOpen->setAnchorPoint(eng::Vec2(0.51f, 0.88f));
    clawOpen->setVisible(false);
    clawOpen->setScale(0.8f);
    clawRight = eng::Sprite::createWithSpriteFrameName("picker_right.png");
    clawRight->setAnchorPoint(eng::Vec2(0, 1));
    clawRight->setPosition(-6, 2);
    clawRight->setScale(0.8f);
    clawRight->setRotation(5);
    clawRight->setVisible(false);
    clawLeft = eng::Sprite::createWithSpriteFrameName("picker_left.png");
    clawLeft->setAnchorPoint(eng::Vec2(1, 1));
    clawLeft->setPosition(6, 2);
    clawLeft->setScale(0.8f);
    clawLeft->setRotation(-5);
    clawLeft->setVisible(false);
    clawHead->addChild(clawRight, kClawPartZ);
    clawHead->addChild(clawLeft, kClawFrontJawZ);
    clawHead->addChild(clawClosed, kClawPartZ);
    clawHead->addChild(clawOpen, kClawPartZ);
    addChild(clawPivot, kClawZ);
}

// The clock uses the real frame time while the claw moves by fixed steps, so below 60 frames a
// second the claw slows but the time left does not. A pause stops both.
void GameScene::update(float dt) {
    if (paused) return;
    if (timeLeft > 0 && levelStarted) timeLeft -= dt;
    updateHUD(dt);
    // Tested even before levelStarted, so timeLeft must be above 0 by the first update unless the
    // level is to end at once.
    if (timeLeft <= 0 && !levelFinished) processGameSum();

    stepAccumulator += dt;
    if (stepAccumulator < kFixedStep) return;
    // A frame of 0.05 s runs one step and leaves 0.033, which is cut to 0.0167. A following frame
    // of 0.008 s then still runs a step and leaves 0.008.
    stepAccumulator -= kFixedStep;
    // At most one step per frame, and no backlog beyond one step: after a run of
    // slow frames a fast display must not replay the lost steps at its own rate.
    stepAccumulator = std::min(stepAccumulator, kFixedStep);
    ++stepCount;
    runFixedStep();
}

// The order matters: the count-up comes before the levelFinished return, so the shown money still
// catches up after the end, and the end check comes before the clawLocked return, so a locked claw
// does not hold it back.
void GameScene::runFixedStep() {
    // For 25 new money the display gains 11, 22, then is clamped to 25, where the sound plays
    // once.
    if (displayedMoney < money && !clawLocked) {
        displayedMoney += kCountUpStep;
        if (displayedMoney >= money) {
            displayedMoney = money;
            audioEngine->playEffect("sound/get_score.wav");
        }
    }
    endLevelIfFieldCleared();
    if (levelFinished) return;
    connect2PointsWithSprite(clawPivot->getPosition(), clawTip(), rope, false);
    if (clawLocked) return;
    updateDianamiteDisplay(0);
    switch (clawState) {
        case kSwinging: stepSwinging(); break;
        case kShooting: stepShooting(); break;
        case kReeling: stepReeling(); break;
        default: break;
    }
}

bool GameScene::hasVisibleObject() const {
    for (const auto& object : objects)
        if (object->isVisible()) return true;
    return false;
}

void GameScene::stepSwinging() {
    const float r = clawPivot->getRotation();
    // At -75 the claw still goes on to -76; the next step flips the sign and returns to -75, which
    // is not beyond the limit, so it does not flip again.
    if (r < -kSwingLimit || r > kSwingLimit) swingStep = -swingStep;
    clawPivot->setRotation(r + swingStep);
}

// One step of the claw's way out. The angle stays as it was at the shot, because only stepSwinging
// turns the pivot.
void GameScene::stepShooting() {
    showOpenClaw();
    // The tip is the same for the edge test and every object of this step.
    const eng::Vec2 tip = clawTip();
    // Leaving the field does not end the step: the loop below can still hook an object at this
    // tip.
    if (!playArea.containsPoint(tip)) {
        clawState = kReeling;
        resetMinerAnimation();
        runMinerAnimation(kPosePull);
        pullSoundId = audioEngine->playEffect("sound/pull.wav", true);
        showIdleClaw();
    }

    for (size_t i = 0; i < objects.size(); ++i) {
        BaseObject* object = objects[i].get();
        if (object->hidden || !touches(object, tip)) continue;

        // Saved before the position is reset to the claw head's space, as the blast needs the
        // place in the field.
        const eng::Vec2 where = object->getPosition();
        object->setPosition(0, 0);
        object->setAnchorPoint(eng::Vec2(0.5f, 1.15f));
        object->removeFromParentAndCleanup(true);  // `objects` still holds it
        ++objectsTaken;
        // Kept in a local because the erase below may destroy the object, and the choice of claw
        // picture still needs the answer.
        const bool exploded = BaseObject::isExplosive(object->objectType);
        if (exploded) {
            object->setVisible(false);
            objects.erase(objects.begin() + static_cast<long>(i));  // releases it
            runExplosionEffect(where);
        } else {
            // The claw may have left the field in this same step and started the
            // reel sound already: one loop is enough.
            if (pullSoundId == eng::AudioEngine::kInvalidId)
                pullSoundId = audioEngine->playEffect("sound/pull.wav", true);
            const bool big = object->value >= 100 || BaseObject::isLucky(object->objectType);
            audioEngine->playEffect(big ? "sound/large_gold.wav" : "sound/small_gold.wav");
            // Has to come before the erase: if `objects` let go first, nothing would be holding
            // the object.
            clawHead->addChild(object, kCaughtObjectZ);
            grabbedObject = object;
            objects.erase(objects.begin() + static_cast<long>(i));  // the claw head holds it now
        }
        clawState = kReeling;
        resetMinerAnimation();
        runMinerAnimation(kPosePull);
        if (exploded)
            showIdleClaw();
        else
            showGrippingClaw();
        break;
    }

    // Runs also in the step that switched to kReeling, so the claw goes 6.8 further before it
    // turns back.
    clawHead->setPositionY(clawHead->getPositionY() - kShootSpeed);
}

// A catch's weight slows the claw. With base 5 and weight 3 the speed is 2; the energy drink makes
// it 7, capped at 6. An empty claw gets neither the drink nor the cap. There is no lower bound:
// the result must be above 0 or the claw never comes home.
float GameScene::reelSpeed() const {
    if (!grabbedObject) return baseReelSpeed;
    float speed = baseReelSpeed - grabbedObject->weight;
    if (energyDrinkActive) speed += kEnergyDrinkBonus;
    return std::min(speed, kMaxReelSpeed);
}

void GameScene::stepReeling() {
    const float y = clawHead->getPositionY() + reelSpeed();
    // Reaching -1 exactly still counts as reeling; the next step passes it, snaps the head back to
    // -1 and pays out.
    if (y <= kRopeTop) {
        clawHead->setPositionY(y);
        return;
    }
    clawHead->setPositionY(kRopeTop);
    clawState = kSwinging;
    audioEngine->stopEffect(pullSoundId);
    // Clearing the id lets the next catch see that no reel loop is playing and start its own.
    pullSoundId = eng::AudioEngine::kInvalidId;
    if (grabbedObject) payOut(grabbedObject);
    resetMinerAnimation();
    runMinerAnimation(kPoseIdle);
}

// A lucky object's value is a code, not an amount, so it goes through luckyReward and is not added
// to the money here. Anything else pays value, or bonusValue when the book of its kind is active.
void GameScene::payOut(BaseObject* object) {
    const int type = object->objectType;
    int reward;
    if (BaseObject::isLucky(type)) {
        reward = luckyReward(object->value);
    } else {
        bool bookActive = false;
        switch (BaseObject::bookKind(type)) {
            case BookKind::Rock: bookActive = rockBookActive; break;
            case BookKind::Gold: bookActive = goldBookActive; break;
            case BookKind::Gem: bookActive = gemBookActive; break;
            case BookKind::None: break;
        }
        reward = bookActive ? object->bonusValue : object->value;
        money += reward;
    }

    // Kind 0 means no target item; other kinds must be 1 to 4, since kind - 1 indexes the arrays
    // here and in flyDiamondToItemBar.
    if (int kind = BaseObject::itemKind(type)) {
        flyDiamondToItemBar(kind);
        int* const counts[4] = {&itemCount1, &itemCount2, &itemCount3, &itemCount4};
        ++*counts[kind - 1];
        updateDianamiteDisplay(0);
    }
    runRewardAnimation(reward);
    audioEngine->playEffect("sound/get_score.wav");
}

void GameScene::flyDiamondToItemBar(int kind) {
    eng::Sprite* const icons[4] = {targetItemIcon1, targetItemIcon2, targetItemIcon3, targetItemIcon4};
    eng::Sprite* icon = icons[kind - 1];
    // Outside item mode, or for a kind the level does not ask for, there is no
    // icon to fly to; the diamond still counts.
    if (!targetItemBar || !icon || !icon->isEffectivelyVisible()) return;
    static const char* const kFrames[4] = {"diamond_1.png", "diamond_2.png", "diamond_3.png",
                                           "diamond_4.png"};
    eng::Sprite* diamond = eng::Sprite::createWithSpriteFrameName(kFrames[kind - 1]);
    diamond->setPosition(clawTip());
    diamond->setScale(0.4f);
    addChild(diamond, kFlyingZ);
    const eng::Vec2 target = targetItemBar->convertToWorldSpace(icon->getPosition());
    // The two sequences run side by side: the diamond grows for 0.3 s and arrives at 0.8 s, while
    // the other shrinks it from 0.3 to 0.9 s and fades it out by 1.1 s.
    diamond->runAction(eng::Sequence::create(eng::ScaleTo::create(0.3f, 1.0f), eng::MoveTo::create(0.5f, target)));
    diamond->runAction(eng::Sequence::create(eng::DelayTime::create(0.3f), eng::ScaleTo::create(0.6f, 0.7f),
                                             eng::FadeOut::create(0.2f)));
}

void GameScene::showIdleClaw() {
    clawClosed->setVisible(true);
    clawOpen->setVisible(false);
    clawRight->setVisible(false);
    clawLeft->setVisible(false);
}

// Leaves the two jaws alone, so they must be hidden already, as showIdleClaw does.
void GameScene::showOpenClaw() {
    clawClosed->setVisible(false);
    clawOpen->setVisible(true);
}

void GameScene::showGrippingClaw() {
    clawClosed->setVisible(false);
    clawOpen->setVisible(false);
    clawRight->setVisible(true);
    clawLeft->setVisible(true);
}

// The head moves only along the pivot's own y axis; the pivot's transform turns that depth into a
// point along the swing angle.
eng::Vec2 GameScene::clawTip() const {
    return clawPivot->getNodeToWorldTransform().apply(clawHead->getPosition());
}

bool GameScene::grabbedItem(BaseObject* object) { return touches(object, clawTip()); }

double GameScene::distanceBetweenPoints(const eng::Vec2& a, const eng::Vec2& b) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    return dx * dx + dy * dy;
}

float GameScene::vectorToAngle(const eng::Vec2& v) {
    // 3.14 rather than pi: the rope's tilt has always been computed this way.
    return static_cast<float>(std::atan2(static_cast<double>(v.y), static_cast<double>(v.x)) * 180.0 / 3.14);
}

// Stretches and turns the sprite so that it spans the two points, assuming its anchor is at the
// `from` end. A sprite with no size along that axis keeps its old scale.
void GameScene::connect2PointsWithSprite(const eng::Vec2& from, const eng::Vec2& to, eng::Sprite* sprite,
                                         bool horizontal) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The y difference is negated. For a point 100 straight below, atan2(100, 0) gives about
    // 90.05, and the vertical case takes off 90, leaving the rope almost upright.
    const float angle = vectorToAngle(eng::Vec2(dx, from.y - to.y));
    sprite->setPosition(from);
    const eng::Size size = sprite->getContentSize();
    if (horizontal) {
        if (size.width > 0) sprite->setScaleX(length / size.width);
        sprite->setRotation(angle);
    } else {
        if (size.height > 0) sprite->setScaleY(length / size.height);
        sprite->setRotation(angle - 90);
    }
}

bool GameScene::onTouchBegan(eng::Touch* touch, eng::Event*) {
    rope->setVisible(true);
    // With a visible area from 0 to 640 the edge is 500: a tap at 499 shoots, one at 500 does not.
    const float hudEdge = visibleOrigin.y + visibleSize.height - kHudBand;
    if (touch->getLocation().y < hudEdge) shootClaw();
    return true;
}

// Ignored unless the claw is swinging, so a second tap cannot disturb a shot. clawLocked is not
// asked: a shot taken under the lock starts moving when it lifts.
void GameScene::shootClaw() {
    if (!levelStarted || paused || clawState != kSwinging) return;
    clawState = kShooting;
    resetMinerAnimation();
    runMinerAnimation(kPoseShoot);
    audioEngine->playEffect("sound/rope.wav");
}
