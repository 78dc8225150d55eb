/*
 * Builds lists of frames with their timing and keeps animations under names for later lookup.
 * Frames enter through addSpriteFrame or clone(), which take one reference per entry, and the
 * destructor gives them back. The cache holds a reference of its own to each animation and finds
 * it by walking a list, so what getAnimation returns is borrowed.
 */
#include "engine/assets/Animation.h"

#include "engine/assets/SpriteFrame.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/Log.h"

namespace eng {

namespace {
AnimationCache* gCache = nullptr;
}

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->delayPerUnit_ = delayPerUnit;
    a->loops_ = loops;
    return a;
}

Animation::~Animation() {
    for (Frame& f : frames_)
        if (f.spriteFrame) f.spriteFrame->release();
}

// Null is refused here, which lets clone() retain each stored frame without a check. A frame added
// twice gets two entries, each with its own reference.
void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame->retain();
    frames_.push_back({frame, 1.0f});
}

void Animation::addSpriteFrameWithName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->findSpriteFrame(name);
    if (!frame) {
        log("Animation: sprite frame %s not found, skipped", name.c_str());
        return;
    }
    addSpriteFrame(frame);
}

float Animation::getTotalDelayUnits() const {
    float total = 0;
    for (const Frame& f : frames_) total += f.delayUnits;
    return total;
}

// Four frames of one unit each at 0.1 seconds per unit give 0.4 seconds; the loop count plays no
// part.
float Animation::getDuration() const { return getTotalDelayUnits() * delayPerUnit_; }

Animation* Animation::clone() const {
    Animation* a = create();
    for (const Frame& f : frames_) {
        f.spriteFrame->retain();
        a->frames_.push_back(f);
    }
    a->delayPerUnit_ = delayPerUnit_;
    a->loops_ = loops_;
    a->restoreOriginalFrame_ = restoreOriginalFrame_;
    return a;
}

AnimationCache* AnimationCache::getInstance() {
    if (!gCache) gCache = new AnimationCache();
    return gCache;
}

void AnimationCache::destroyInstance() {
    delete gCache;
    gCache = nullptr;
}

AnimationCache::~AnimationCache() { removeAll(); }

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    // Retained before the old entry is released, so putting the same animation back under its own
    // name cannot destroy it in between.
    animation->retain();
    for (auto& [n, a] : animations_) {
        if (n == name) {
            a->release();
            a = animation;
            return;
        }
    }
    animations_.emplace_back(name, animation);
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    for (const auto& [n, a] : animations_)
        if (n == name) return a;
    return nullptr;
}

void AnimationCache::removeAnimation(const std::string& name) {
    for (auto it = animations_.begin(); it != animations_.end(); ++it) {
        if (it->first == name) {
            Animation* a = it->second;
            animations_.erase(it);
            a->release();
            return;
        }
    }
}

void AnimationCache::removeAll() {
    // The list is emptied before the first release, so code run by a destructor would find an
    // empty cache and not released pointers.
    auto all = std::move(animations_);
    animations_.clear();
    for (auto& [n, a] : all) a->release();
}

}  // namespace eng
