#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class SpriteFrame;

// Frames shown one after another, each for delayUnits * delayPerUnit seconds;
// loops is how many times the whole run plays inside one Animate.
class Animation : public Ref {
public:
    struct Frame {
        SpriteFrame* spriteFrame;  // retained by the animation
        float delayUnits;
    };
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops = 1);
    void addSpriteFrame(SpriteFrame* frame);
    // Adds the frame of that name from the sprite-frame cache (skipped, with a
    // log line, when unknown).
    void addSpriteFrameWithName(const std::string& name);
    const std::vector<Frame>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    float getTotalDelayUnits() const;
    // Length of one loop in seconds.
    float getDuration() const;
    Animation* clone() const;

protected:
    Animation() = default;
    ~Animation() override;
    std::vector<Frame> frames_;
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();
    // Replaces an animation of the same name.
    void addAnimation(Animation* animation, const std::string& name);
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAll();

private:
    AnimationCache() = default;
    ~AnimationCache();
    std::vector<std::pair<std::string, Animation*>> animations_;
};

}  // namespace eng
