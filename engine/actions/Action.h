#pragma once
#include "engine/base/Ref.h"

namespace eng {

class Node;

// Base of every action. Timing contract: step(dt) advances elapsed time; an
// interval action's update(t) receives t in [0, 1]; a zero-length interval
// completes on its first step; an instant action fires exactly once.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual Action* clone() const = 0;
    virtual Action* reverse() const { return nullptr; }
    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    // Called when the action is removed before or after finishing.
    virtual void stop();
    virtual void step(float dt);
    // t in [0, 1].
    virtual void update(float t);

    Node* getTarget() const { return target_; }
    void setTarget(Node* target) { target_ = target; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;          // not retained: the action manager holds the target
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return durationSeconds_; }
    void setDuration(float durationSeconds) { durationSeconds_ = durationSeconds; }
    FiniteTimeAction* clone() const override = 0;

protected:
    float durationSeconds_ = 0;
};

// Base of actions that run over time. Negative durations are logged and
// treated as zero.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float durationSeconds);
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    float getElapsed() const { return static_cast<float>(elapsed_); }
    // Elapsed time past the duration in the step that finished the action
    // (carried on by sequences and repeats); 0 while running.
    float getOvershoot() const { return overshoot_; }
    ActionInterval* clone() const override = 0;

protected:
    friend class ActionEase;
    // Composites that only move forward through step() and ignore update(t)
    // (sequence, spawn, repeat, repeat-forever) say so; an ease steps them to
    // the eased time instead of handing them t.
    virtual bool isStepOnly() const { return false; }
    // Fraction of the duration that elapsed_ stands for, 1 once done.
    float progress() const;
    // Summed in double so that sixty 1/60 s steps make exactly one second.
    double elapsed_ = 0;
    float overshoot_ = 0;
    bool done_ = false;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInstant* clone() const override = 0;

protected:
    bool done_ = false;
};

// Repeats its inner interval action forever; never done.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    RepeatForever* clone() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    ~RepeatForever() override = default;
    bool isStepOnly() const override { return true; }
    RefPtr<ActionInterval> inner_;
};

// Runs a finite action at a speed factor.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    Speed* clone() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    float getSpeed() const { return speed_; }
    ActionInterval* getInnerAction() const { return inner_; }
    void setSpeed(float speed) { speed_ = speed; }

protected:
    ~Speed() override = default;
    RefPtr<ActionInterval> inner_;
    float speed_ = 1;
};

}  // namespace eng
