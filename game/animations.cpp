/*
 * Builds frame animations from tables of numbered picture names and plays the miner's poses.
 * initAnimations puts the poses into the shared AnimationCache under text keys and the scene's own
 * animations into counted fields of GameScene. runMinerAnimation finds a pose by its key and runs
 * a tagged copy on the miner, and resetMinerAnimation stops whatever carries that tag. Callers
 * reset before they start a new pose, since starting one does not stop the last.
 * releaseSceneAnimations empties the fields but leaves the cached poses alone.
 */
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/assets/Animation.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/render/Sprite.h"
#include "game/GameScene.h"

namespace {

// Marks the pose action, so that a reset stops it without touching other actions on the miner.
constexpr int kMinerActionTag = 100;
constexpr unsigned kEndless = UINT32_MAX;

struct AnimationRow {
    const char* pattern;  // frame names with a running number from 1
    int count;
    float delay;
};

// A frame the cache does not know is left out, which makes the animation shorter instead of
// failing. Five frames at 0.2 s give a pass of one second.
eng::Animation* buildAnimation(eng::SpriteFrameCache* cache, const AnimationRow& row) {
    std::vector<eng::SpriteFrame*> frames;
    frames.reserve(static_cast<size_t>(row.count));
    char name[64];
    for (int i = 1; i <= row.count; ++i) {
        std::snprintf(name, sizeof name, row.pattern, i);
        if (eng::SpriteFrame* frame = cache->getSpriteFrameByName(name)) frames.push_back(frame);
    }
    return eng::Animation::createWithSpriteFrames(frames, row.delay, 1);
}

// The sixteen scene animations, held from initAnimations until the scene is left.
struct SceneRow {
    // A pointer to member lets the one table drive both filling and releasing, so a new row is
    // covered by both.
    eng::RefPtr<eng::Animation> GameScene::*field;
    AnimationRow row;
};
const SceneRow kScene[] = {
    {&GameScene::mouseAnimation, {"mouse_%d.png", 5, 0.2f}},
    {&GameScene::mouseBombAnimation, {"mouse_bomb_%d.png", 5, 0.2f}},
    {&GameScene::mouseDiamondAnimation, {"mouse_diamond_%d.png", 5, 0.2f}},
    {&GameScene::mouseDiamond1Animation, {"mouse_diamond_1_%d.png", 5, 0.2f}},
    {&GameScene::mouseDiamond2Animation, {"mouse_diamond_2_%d.png", 5, 0.2f}},
    {&GameScene::mouseDiamond3Animation, {"mouse_diamond_3_%d.png", 5, 0.2f}},
    {&GameScene::mouseDiamond4Animation, {"mouse_diamond_4_%d.png", 5, 0.2f}},
    {&GameScene::appearAnimation, {"appear_%d.png", 8, 0.1f}},
    {&GameScene::minerLampAnimation, {"miner_lamp_%d.png", 8, 0.1f}},
    {&GameScene::tntAnimation, {"tnt_action_%d.png", 10, 0.1f}},
    {&GameScene::fishAnimation, {"fish_%d.png", 4, 0.1f}},
    {&GameScene::fishBombAnimation, {"fish_bomb_%d.png", 4, 0.1f}},
    {&GameScene::fishDiamond1Animation, {"fish_diamond_1_%d.png", 4, 0.1f}},
    {&GameScene::fishDiamond2Animation, {"fish_diamond_2_%d.png", 4, 0.1f}},
    {&GameScene::fishDiamond3Animation, {"fish_diamond_3_%d.png", 4, 0.1f}},
    {&GameScene::fishDiamond4Animation, {"fish_diamond_4_%d.png", 4, 0.1f}},
};

}  // namespace

void GameScene::initAnimations() {
    animationCache = eng::AnimationCache::getInstance();

    struct MinerRow {
        const char* key;
        AnimationRow row;
    };
    // The keys are the MinerPose values as text, because runMinerAnimation prints its number to
    // look them up.
    static const MinerRow kMiner[] = {
        {"0", {"miner_tired_%d.png", 4, 0.2f}},
        {"1", {"miner_pulling_%d.png", 4, 0.2f}},
        {"3", {"miner_bomb_%d.png", 4, 0.1f}},
        {"4", {"miner_%d.png", 4, 0.3f}},
    };
    for (const MinerRow& m : kMiner) animationCache->addAnimation(buildAnimation(frameCache, m.row), m.key);

    for (const SceneRow& s : kScene) this->*s.field = buildAnimation(frameCache, s.row);
}

void GameScene::runMinerAnimation(int key) {
    if (!miner || !animationCache) return;
    char name[12];
    std::snprintf(name, sizeof name, "%d", key);
    eng::Animation* stored = animationCache->getAnimation(name);
    if (!stored) return;
    // The loop count is set on a copy, as the cached animation is shared by later plays of the
    // pose.
    eng::Animation* copy = stored->clone();
    // The dynamite throw plays once and holds its last frame; every other pose
    // loops until the next reset.
    copy->setLoops(key == kPoseThrow ? 1 : kEndless);
    eng::Action* animate = eng::Animate::create(copy);
    animate->setTag(kMinerActionTag);
    miner->runAction(animate);
}

void GameScene::resetMinerAnimation() {
    if (!miner) return;
    miner->stopActionByTag(kMinerActionTag);
    // Puts the standing picture back, whichever frame the pose had reached.
    if (eng::SpriteFrame* rest = frameCache->getSpriteFrameByName("miner_1.png")) miner->setSpriteFrame(rest);
}

void GameScene::releaseSceneAnimations() {
    for (const SceneRow& s : kScene) (this->*s.field).reset();
}
