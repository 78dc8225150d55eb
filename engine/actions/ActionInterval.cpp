/*
 * Changes node properties over time, combines other actions in order, side by side or in rounds,
 * and bends progress with eases. Leaf actions read their start values in startWithTarget and write
 * an interpolated value in update. Sequence, Spawn and Repeat replace step instead: they hand
 * frame time to their children and report what is left through overshoot_, so that no time is lost
 * between actions. A child's step can run a function that stops the whole composite, so these
 * three test target_ again after every child step. Clones are built from the creation values, not
 * from running state.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Animation.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"

namespace eng {

namespace {
// Last stage of the create functions. A negative or NaN duration becomes 0 in initWithDuration, so
// callers need not test it.
template <class T>
T* finish(T* action, float durationSeconds) {
    action->initWithDuration(durationSeconds);
    action->autorelease();
    return action;
}

// Time an action leaves unused in the step that completed it: an interval
// hands on its overshoot, an instant takes no time at all.
float leftover(FiniteTimeAction* action, float given) {
    // Valid only between the step that finished the action and its next start, which clears the
    // overshoot. For 0.3 s given, an interval that needed 0.2 s of it returns 0.1; an instant
    // returns all 0.3.
    if (auto* interval = dynamic_cast<ActionInterval*>(action)) return interval->getOvershoot();
    return given;
}

// At t = 1 rounding can miss b slightly, which is why ScaleTo::update sets its end values
// directly.
float lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

// --- MoveTo / MoveBy

MoveTo* MoveTo::create(float durationSeconds, const Vec2& position) {
    auto* a = new MoveTo();
    a->endPosition_ = position;
    return finish(a, durationSeconds);
}
bool MoveTo::initWithDuration(float durationSeconds, const Vec2& position) {
    endPosition_ = position;
    return ActionInterval::initWithDuration(durationSeconds);
}
MoveTo* MoveTo::clone() const { return create(durationSeconds_, endPosition_); }
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start, not at creation, so a move inside a sequence begins where the previous
    // action left the node.
    startPosition_ = target->getPosition();
    delta_ = endPosition_ - startPosition_;
}
void MoveTo::update(float t) {
    if (!target_) return;
    // The end point exactly, not start + delta, so repeated moves do not drift;
    // eases may pass beyond 1 and come back, so only the end itself snaps.
    target_->setPosition(t == 1 ? endPosition_ : startPosition_ + delta_ * t);
}

MoveBy* MoveBy::create(float durationSeconds, const Vec2& delta) {
    auto* a = new MoveBy();
    a->delta_ = delta;
    return finish(a, durationSeconds);
}
MoveBy* MoveBy::clone() const { return create(durationSeconds_, delta_); }
MoveBy* MoveBy::reverse() const { return create(durationSeconds_, -delta_); }
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startPosition_ = previousPosition_ = target->getPosition();
}
void MoveBy::update(float t) {
    if (!target_) return;
    // Additive: another action moving the same node in this frame is kept.
    Vec2 current = target_->getPosition();
    // Whatever moved the node since the last update shifts the start point too. With start 0 and
    // delta 10, t = 0.5 writes 5; if another action then moves the node to 8, the start becomes 3
    // and t = 0.6 writes 9.
    startPosition_ += current - previousPosition_;
    Vec2 next = startPosition_ + delta_ * t;
    target_->setPosition(next);
    previousPosition_ = next;
}

// --- ScaleTo / ScaleBy

ScaleTo* ScaleTo::create(float durationSeconds, float scale) { return create(durationSeconds, scale, scale); }
ScaleTo* ScaleTo::create(float durationSeconds, float scaleX, float scaleY) {
    auto* a = new ScaleTo();
    a->endX_ = scaleX;
    a->endY_ = scaleY;
    return finish(a, durationSeconds);
}
ScaleTo* ScaleTo::clone() const { return create(durationSeconds_, endX_, endY_); }
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!target_) return;
    if (t == 1)
        target_->setScale(endX_, endY_);
    else
        target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float durationSeconds, float scale) { return create(durationSeconds, scale, scale); }
ScaleBy* ScaleBy::create(float durationSeconds, float scaleX, float scaleY) {
    auto* a = new ScaleBy();
    a->byX_ = scaleX;
    a->byY_ = scaleY;
    return finish(a, durationSeconds);
}
ScaleBy* ScaleBy::clone() const { return create(durationSeconds_, byX_, byY_); }
void ScaleBy::startWithTarget(Node* target) {
    // The base has to run first, as it fills startX_ and startY_. The factors apply to the scale
    // at that moment, so repeating a ScaleBy of 2 from scale 1 gives 2, 4, 8.
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

// --- RotateTo / RotateBy

RotateTo* RotateTo::create(float durationSeconds, float angleDegrees) {
    auto* a = new RotateTo();
    a->endAngle_ = angleDegrees;
    return finish(a, durationSeconds);
}
RotateTo* RotateTo::clone() const { return create(durationSeconds_, endAngle_); }
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The short way round.
    startAngle_ = std::fmod(target->getRotation(), 360.0f);
    deltaAngle_ = endAngle_ - startAngle_;
    // fmod keeps the sign, so the difference lies between -360 and 360 and one correction brings
    // it within half a turn. From 350 to 10 the difference is -340, which becomes +20; the node
    // ends at 370, the same direction as 10.
    deltaAngle_ = std::fmod(deltaAngle_, 360.0f);
    if (deltaAngle_ > 180) deltaAngle_ -= 360;
    if (deltaAngle_ < -180) deltaAngle_ += 360;
}
void RotateTo::update(float t) {
    if (target_) target_->setRotation(startAngle_ + deltaAngle_ * t);
}

RotateBy* RotateBy::create(float durationSeconds, float deltaAngleDegrees) {
    auto* a = new RotateBy();
    a->deltaAngle_ = deltaAngleDegrees;
    return finish(a, durationSeconds);
}
RotateBy* RotateBy::clone() const { return create(durationSeconds_, deltaAngle_); }
RotateBy* RotateBy::reverse() const { return create(durationSeconds_, -deltaAngle_); }
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Neither start nor delta is reduced, so 720 really makes two turns. Unlike MoveBy, update
    // writes from this fixed start and overwrites rotation applied by others meanwhile.
    startAngle_ = target->getRotation();
}
void RotateBy::update(float t) {
    if (target_) target_->setRotation(startAngle_ + deltaAngle_ * t);
}

// --- fades

FadeTo* FadeTo::create(float durationSeconds, uint8_t opacity) {
    auto* a = new FadeTo();
    a->toOpacity_ = opacity;
    return finish(a, durationSeconds);
}
FadeTo* FadeTo::clone() const { return create(durationSeconds_, toOpacity_); }
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    fromOpacity_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (!target_) return;
    // The clamp matters under eases that pass beyond 1: fading from 0 to 255 at t = 1.1 would give
    // about 281, which wraps to 25 in a uint8_t.
    float value = lerp(float(fromOpacity_), float(toOpacity_), std::clamp(t, 0.0f, 1.0f));
    target_->setOpacity(static_cast<uint8_t>(std::lround(value)));
}

FadeIn* FadeIn::create(float durationSeconds) {
    auto* a = new FadeIn();
    a->toOpacity_ = 255;
    return finish(a, durationSeconds);
}
FadeIn* FadeIn::clone() const { return create(durationSeconds_); }

FadeOut* FadeOut::create(float durationSeconds) {
    auto* a = new FadeOut();
    a->toOpacity_ = 0;
    return finish(a, durationSeconds);
}
FadeOut* FadeOut::clone() const { return create(durationSeconds_); }

DelayTime* DelayTime::create(float durationSeconds) { return finish(new DelayTime(), durationSeconds); }
DelayTime* DelayTime::clone() const { return create(durationSeconds_); }

// --- Sequence

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

// --- CompositeAction

void CompositeAction::adoptChildren(const char* name, const std::vector<FiniteTimeAction*>& actions) {
    actions_.reserve(actions.size());
    // Nulls are skipped, so actions_ can be shorter than the argument; anything sized per child
    // must use actions_.size().
    for (size_t i = 0; i < actions.size(); ++i) {
        if (actions[i])
            actions_.emplace_back(actions[i]);
        else
            log("%s::create: action %zu of %zu is null (its create failed); left out", name, i + 1,
                actions.size());
    }
}

std::vector<FiniteTimeAction*> CompositeAction::cloneChildren() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions_.size());
    // The copies are held by nobody here; the vector must go straight to a create function, whose
    // adoptChildren stores them in RefPtrs.
    for (const RefPtr<FiniteTimeAction>& a : actions_) copies.push_back(a->clone());
    return copies;
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    s->adoptChildren("Sequence", actions);
    float total = 0;
    // The total serves getDuration and wrappers such as Repeat and the eases. The sequence itself
    // ends when its last child is done, not when this time is reached.
    for (const RefPtr<FiniteTimeAction>& a : s->actions_) total += a->getDuration();
    return finish(s, total);
}

Sequence* Sequence::clone() const { return create(cloneChildren()); }

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No child is started yet. Each starts when its turn comes, so that it reads the node as its
    // predecessors left it.
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::step(float dt) {
    if (done_ || !target_) return;
    Node* target = target_;
    float left = std::max(dt, 0.0f);
    elapsed_ += left;
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_].get();
        if (!currentStarted_) {
            action->startWithTarget(target);
            currentStarted_ = true;
        }
        action->step(left);
        if (!target_) return;  // stopped from inside (a call-back removed the node)
        if (!action->isDone()) return;
        // For a 0.5 s move, a function call and a 1 s fade, one step of 0.8 s finishes the move
        // with 0.3 s left, the call passes on all 0.3 s, and the fade starts with 0.3 s in the
        // same frame.
        left = leftover(action, left);
        action->stop();
        ++current_;
        currentStarted_ = false;
    }
    // An empty sequence gets here on its first step and hands on the whole frame.
    done_ = true;
    overshoot_ = left;
}

void Sequence::stop() {
    // Only the running child needs stopping: earlier ones were stopped in step, and later ones
    // have not started.
    if (target_ && currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// --- Spawn

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    s->adoptChildren("Spawn", actions);
    float longest = 0;
    // Members run side by side, so the longest one sets the duration.
    for (const RefPtr<FiniteTimeAction>& a : s->actions_) longest = std::max(longest, a->getDuration());
    s->finished_.assign(s->actions_.size(), false);
    return finish(s, longest);
}

Spawn* Spawn::clone() const { return create(cloneChildren()); }

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (const RefPtr<FiniteTimeAction>& a : actions_) a->startWithTarget(target);
}

void Spawn::step(float dt) {
    if (done_ || !target_) return;
    float given = std::max(dt, 0.0f);
    elapsed_ += given;
    bool all = true;
    // Starts anew in each step. Members of 0.2 s and 0.5 s given 0.6 s at once leave 0.4 and 0.1,
    // so the overshoot is 0.1. Instants return the full time and never lower it.
    float shortestLeft = given;
    for (size_t i = 0; i < actions_.size(); ++i) {
        // A finished member has already been stopped and must not be stepped again.
        if (finished_[i]) continue;
        actions_[i]->step(given);
        if (!target_) return;
        if (actions_[i]->isDone()) {
            finished_[i] = true;
            shortestLeft = std::min(shortestLeft, leftover(actions_[i], given));
            actions_[i]->stop();
        } else {
            all = false;
        }
    }
    if (all) {
        done_ = true;
        // The longest member finished last; its overshoot is the smallest.
        overshoot_ = shortestLeft;
    }
}

void Spawn::stop() {
    // Finished members were stopped in step, so each member is stopped once per run.
    if (target_)
        for (size_t i = 0; i < actions_.size(); ++i)
            if (!finished_[i]) actions_[i]->stop();
    ActionInterval::stop();
}

// --- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log("Repeat::create: null action");
        return nullptr;
    }
    auto* r = new Repeat();
    r->inner_ = action;
    r->times_ = times;
    return finish(r, action->getDuration() * static_cast<float>(times));
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    total_ = 0;
    roundElapsed_ = 0;
    inner_->startWithTarget(target);
}

void Repeat::step(float dt) {
    if (done_ || !target_) return;
    Node* target = target_;
    float left = std::max(dt, 0.0f);
    elapsed_ += left;
    // Without this case the loop below would run one round before comparing the count with 0.
    if (times_ == 0) {
        done_ = true;
        overshoot_ = left;
        return;
    }
    // Several rounds may end in one long frame; each round consumes its own
    // length, so this ends (zero-length rounds are bounded by times_).
    for (;;) {
        inner_->step(left);
        if (!target_) return;
        if (!inner_->isDone()) return;
        // Taken before the restart clears it. With three rounds of 0.5 s, a step of 1.2 s leaves
        // 0.7, then 0.2, and the third round is still running after that 0.2 s. An instant uses no
        // time, so all its rounds run in one step.
        left = leftover(inner_.get(), left);
        inner_->stop();
        if (++total_ >= times_) {
            done_ = true;
            overshoot_ = left;
            return;
        }
        inner_->startWithTarget(target);
    }
}

void Repeat::stop() {
    // When done_ is set after the last round, step has already stopped the inner action.
    if (target_ && !done_) inner_->stop();
    ActionInterval::stop();
}

// --- eases

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    // The ease runs on its own clock with the inner duration, copied here; later changes to the
    // inner duration are not picked up.
    initWithDuration(action->getDuration());
    inner_ = action;
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
    // Decides how applyEased drives the inner action: a leaf takes the eased value through update,
    // while a step-only composite has to be advanced in seconds.
    stepInner_ = inner_->isStepOnly();
    innerSeconds_ = 0;
}

void ActionEase::applyEased(float easedProgress) {
    if (!stepInner_) {
        inner_->update(easedProgress);
        return;
    }
    // Turns the eased value into a position on the inner time line. For 2 s and an eased value of
    // 0.25 the target is 0.5 s; if the inner action stands at 0.3 s, it is stepped by 0.2 s.
    double targetSeconds = std::clamp(easedProgress, 0.0f, 1.0f) * double(durationSeconds_);
    if (done_) targetSeconds = std::max(targetSeconds, double(durationSeconds_));
    double delta = targetSeconds - innerSeconds_;
    // A composite cannot run backwards, so when the curve dips it waits until the curve passes the
    // furthest point reached. The exception is the last step, where an inner action that is still
    // unfinished gets a final push even with no time to add.
    if (delta <= 0 && !(done_ && !inner_->isDone())) return;
    innerSeconds_ = std::max(innerSeconds_, targetSeconds);
    // On the last step a hair more makes sure rounding cannot leave the
    // inner action a few ulps short of its end.
    inner_->step(static_cast<float>(std::max(delta, 0.0)) + (done_ ? 1e-4f : 0.0f));
}

void ActionEase::stop() {
    if (target_) inner_->stop();
    ActionInterval::stop();
}

// The member pointer lets one template serve eases whose parameter has a different name, such as
// rate_ and period_.
template <class E, class P>
E* ActionEase::createEase(const char* name, ActionInterval* action, P E::*parameter, P value) {
    auto* e = new E();
    if (!e->initWithAction(action)) {
        log("%s::create: null action", name);
        // The new object has not been autoreleased yet, so it has to be released here.
        e->release();
        return nullptr;
    }
    e->*parameter = value;
    e->autorelease();
    return e;
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return createEase("EaseIn", action, &EaseIn::rate_, rate);
}
EaseIn* EaseIn::clone() const { return create(inner_->clone(), rate_); }
// The ends are fixed without pow, which would give 1 at t = 0 for a rate of 0. With a rate of 2, t
// = 0.5 gives 0.25, a slow start.
void EaseIn::update(float t) { applyEased(t <= 0 ? 0 : t >= 1 ? 1 : std::pow(t, rate_)); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return createEase("EaseOut", action, &EaseOut::rate_, rate);
}
EaseOut* EaseOut::clone() const { return create(inner_->clone(), rate_); }
void EaseOut::update(float t) {
    // The inverse exponent gives a fast start: with a rate of 2, t = 0.5 gives about 0.71. A rate
    // of 0 would divide by zero, so it means linear.
    applyEased(t <= 0 ? 0 : t >= 1 ? 1 : std::pow(t, rate_ != 0 ? 1 / rate_ : 1));
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    // The period is a divisor in update, so zero and negative values are replaced.
    return createEase("EaseElasticOut", action, &EaseElasticOut::period_, period > 0 ? period : 0.3f);
}
EaseElasticOut* EaseElasticOut::clone() const { return create(inner_->clone(), period_); }
void EaseElasticOut::update(float t) {
    float value = t;
    if (t > 0 && t < 1) {
        // The quarter-period shift makes the sine -1 at t = 0, so the curve begins at 0. It then
        // swings around 1 with shrinking height: with a period of 0.3, t = 0.15 gives about 1.35.
        // A leaf action receives such values unclamped.
        float s = period_ / 4;
        value = std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period_) + 1;
    } else if (t >= 1) {
        value = 1;
    } else {
        value = 0;
    }
    applyEased(value);
}

// --- Animate

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        log("Animate::create: null animation");
        return nullptr;
    }
    auto* a = new Animate();
    a->animation_ = animation;
    const auto& frames = animation->getFrames();
    float totalUnits = 0;
    for (const Animation::Frame& f : frames) totalUnits += f.delayUnits;
    float accumulated = 0;
    a->splitTimes_.reserve(frames.size());
    for (const Animation::Frame& f : frames) {
        // Holds the fraction of one loop at which each frame begins: delays of 1, 2 and 1 units
        // give 0, 0.25 and 0.75. If all delays are zero, every frame begins at 0 and the last one
        // is shown at once.
        a->splitTimes_.push_back(totalUnits > 0 ? accumulated / totalUnits : 0);
        accumulated += f.delayUnits;
    }
    // A loop count of 0 plays once; update applies the same rule, and the two must agree.
    unsigned loops = std::max(1u, animation->getLoops());
    return finish(a, totalUnits * animation->getDelayPerUnit() * static_cast<float>(loops));
}

Animate::~Animate() = default;

// The animation is shared: it is not changed by playing it.
Animate* Animate::clone() const { return create(animation_); }

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    nextFrame_ = 0;
    executedLoops_ = 0;
    // Drops the frame kept from an earlier run, so that stop cannot restore an outdated one.
    originalFrame_.reset();
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_) {
        log("Animate: the target is not a sprite; frames are not shown");
        return;
    }
    if (animation_->getRestoreOriginalFrame() && sprite_->getSpriteFrame()) {
        originalFrame_ = sprite_->getSpriteFrame();
    }
}

void Animate::stop() {
    // Has to come before the base stop, which clears target_. sprite_ is the same node as target_
    // and is used only while target_ is set.
    if (target_ && sprite_ && originalFrame_ && animation_->getRestoreOriginalFrame())
        sprite_->setSpriteFrame(originalFrame_);
    sprite_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    Sprite* sprite = target_ ? sprite_ : nullptr;
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    unsigned loops = std::max(1u, animation_->getLoops());
    // A frame (and a loop) begins exactly at its boundary; the slack absorbs
    // float rounding of elapsed / duration.
    constexpr float kBoundarySlack = 1e-5f;
    // At t = 1 nothing is scaled: every split time is then due, so the final frame is shown
    // whatever the loop count.
    if (t < 1) {
        t *= static_cast<float>(loops);
        // With two loops, t = 0.625 becomes 1.25, which is loop 1 at 0.25. The min is needed
        // because just below the end the slack could round up to a loop that does not exist.
        unsigned loop = std::min(loops - 1, static_cast<unsigned>(t + kBoundarySlack));
        if (loop > executedLoops_) {
            nextFrame_ = 0;
            executedLoops_ = loop;
        }
        // The slack can pick a loop slightly before its boundary, which would make the remainder
        // negative.
        t = std::max(0.0f, t - static_cast<float>(loop));
    }
    // Stays -1 while no new frame is due, so the sprite is left alone. After a long step several
    // frames may be due, and only the latest is shown.
    int show = -1;
    for (int i = nextFrame_; i < static_cast<int>(frames.size()); ++i) {
        if (splitTimes_[static_cast<size_t>(i)] > t + kBoundarySlack) break;
        show = i;
        nextFrame_ = i + 1;
    }
    // An entry without a sprite frame still takes its time but leaves the previous picture in
    // place.
    if (show >= 0 && frames[static_cast<size_t>(show)].spriteFrame)
        sprite->setSpriteFrame(frames[static_cast<size_t>(show)].spriteFrame);
}

}  // namespace eng
