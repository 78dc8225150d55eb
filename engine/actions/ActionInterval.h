#pragma once
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace eng {

class Animation;
class Sprite;
class SpriteFrame;

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float durationSeconds, const Vec2& position);
    using ActionInterval::initWithDuration;
    // Sets the move up afresh, so that a stopped one can run again (a glide
    // renewed every frame needs no new action).
    bool initWithDuration(float durationSeconds, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 endPosition_, startPosition_, delta_;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float durationSeconds, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_, startPosition_, previousPosition_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float durationSeconds, float scale);
    static ScaleTo* create(float durationSeconds, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float endX_ = 1, endY_ = 1, startX_ = 1, startY_ = 1;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float durationSeconds, float scale);
    static ScaleBy* create(float durationSeconds, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    void startWithTarget(Node* target) override;

protected:
    float byX_ = 1, byY_ = 1;
};

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float durationSeconds, float angleDegrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float endAngle_ = 0, startAngle_ = 0, deltaAngle_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float durationSeconds, float deltaAngleDegrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float deltaAngle_ = 0, startAngle_ = 0;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float durationSeconds, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t toOpacity_ = 255, fromOpacity_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float durationSeconds);
    FadeIn* clone() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float durationSeconds);
    FadeOut* clone() const override;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float durationSeconds);
    DelayTime* clone() const override;
    void update(float) override {}
};

// Base of the actions made of a list of child actions (sequence, spawn). The
// composite holds a counted reference to each child. A null child (a create
// that failed) is logged and left out; the list goes on after it.
class CompositeAction : public ActionInterval {
public:
    void update(float) override {}

protected:
    ~CompositeAction() override = default;
    bool isStepOnly() const override { return true; }
    // Takes the non-null children, logging each null one under name.
    void adoptChildren(const char* name, const std::vector<FiniteTimeAction*>& actions);
    // Clones of the children, for the composite's clone().
    std::vector<FiniteTimeAction*> cloneChildren() const;
    // The variadic create forms collect their arguments through these: a
    // literal nullptr ends the list (the old terminator), while a null child
    // of an action type is kept so that adoptChildren reports it.
    static void collect(std::vector<FiniteTimeAction*>& list, FiniteTimeAction* action) { list.push_back(action); }
    static void collect(std::vector<FiniteTimeAction*>&, std::nullptr_t) {}
    std::vector<RefPtr<FiniteTimeAction>> actions_;
};

// Runs actions one after the other; time left over by one goes to the next,
// instant actions fire once when passed.
class Sequence : public CompositeAction {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // Variadic form: Sequence::create(a, b, c) (a trailing nullptr is allowed).
    template <class... A>
    static Sequence* create(FiniteTimeAction* first, A... rest) {
        std::vector<FiniteTimeAction*> list{first};
        (collect(list, rest), ...);
        return create(list);
    }
    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;

protected:
    ~Sequence() override = default;
    size_t current_ = 0;
    float currentElapsed_ = 0;
    bool currentStarted_ = false;
};

// Runs actions side by side; done when the longest is done.
class Spawn : public CompositeAction {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Spawn* create(FiniteTimeAction* first, A... rest) {
        std::vector<FiniteTimeAction*> list{first};
        (collect(list, rest), ...);
        return create(list);
    }
    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;

protected:
    ~Spawn() override = default;
    std::vector<bool> finished_;
};

// Runs an action a number of times; a long frame can complete several rounds.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float) override {}
    void stop() override;

protected:
    ~Repeat() override = default;
    bool isStepOnly() const override { return true; }
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1, total_ = 0;
    float roundElapsed_ = 0;
};

// Wraps an interval action and reshapes its time curve.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    ~ActionEase() override = default;
    bool initWithAction(ActionInterval* action);
    // The create() of every ease: wraps `action` and sets the ease's one
    // parameter; a null action is logged under `name` and gives nullptr.
    template <class E, class P>
    static E* createEase(const char* name, ActionInterval* action, P E::*parameter, P value);
    // Hands the eased progress to the inner action. Leaf actions take it as
    // their t; composites (sequence, spawn, repeat), which only step forward,
    // are stepped to the eased time instead (a curve's dips below its
    // highest point so far are skipped for them).
    void applyEased(float easedProgress);
    RefPtr<ActionInterval> inner_;
    bool stepInner_ = false;
    double innerSeconds_ = 0;
};

// t^rate.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    void update(float t) override;

protected:
    float rate_ = 2;
};

class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    void update(float t) override;

protected:
    float rate_ = 2;
};

// 2^(-10t) * sin((t - period/4) * 2pi / period) + 1, with 0 and 1 exact.
class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
    EaseElasticOut* clone() const override;
    void update(float t) override;

protected:
    float period_ = 0.3f;
};

// Shows the frames of an Animation on a Sprite target, switching exactly at the
// frame boundaries (each frame's delay units times the animation's delay).
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    Animate* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return animation_; }

protected:
    ~Animate() override;  // in the source, where Animation and SpriteFrame are complete
    RefPtr<Animation> animation_;
    std::vector<float> splitTimes_;
    int nextFrame_ = 0;
    RefPtr<SpriteFrame> originalFrame_;
    unsigned executedLoops_ = 0;
    Sprite* sprite_ = nullptr;  // the target as a sprite, found once at start
};

}  // namespace eng
