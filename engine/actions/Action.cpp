/*
 * Drives the common life cycle: startWithTarget binds a node and clears the timing state, step
 * turns frame time into a progress value, update applies it, and stop drops the target.
 * ActionInterval keeps the clock and ActionInstant fires on its first step after a start.
 * RepeatForever and Speed own an inner interval and forward start, step and stop to it, treating a
 * null target_ as "not running". So startWithTarget has to come before step.
 */
#include "engine/actions/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Timing.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

// --- Action

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() { target_ = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

// --- ActionInterval

bool ActionInterval::initWithDuration(float durationSeconds) {
    if (!(durationSeconds >= 0)) {  // also catches NaN
        log("Action: duration %g is not valid; using 0", static_cast<double>(durationSeconds));
        durationSeconds = 0;
    }
    durationSeconds_ = durationSeconds;
    elapsed_ = 0;
    overshoot_ = 0;
    done_ = false;
    return true;
}

bool ActionInterval::isDone() const { return done_; }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    overshoot_ = 0;
    done_ = false;
}

float ActionInterval::progress() const {
    // Once done, this is exactly 1 whatever the division would give; MoveTo::update compares t
    // with 1 to land on its end point. The duration test avoids dividing by zero.
    if (done_ || durationSeconds_ <= 0) return 1;
    return static_cast<float>(std::min(1.0, elapsed_ / durationSeconds_));
}

void ActionInterval::step(float dt) {
    if (done_) return;
    elapsed_ += std::max(dt, 0.0f);
    if (timing::reached(elapsed_, durationSeconds_)) {
        done_ = true;
        // With a duration of 1 s and 0.9 s elapsed, a step of 0.25 s leaves an overshoot of 0.15
        // s. done_ is set before update, so progress() already returns 1 for this step.
        overshoot_ = static_cast<float>(std::max(0.0, elapsed_ - durationSeconds_));
    }
    update(progress());
}

// --- ActionInstant

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    if (done_) return;
    // Marked first: the call inside may stop or restart this very action.
    done_ = true;
    update(1);
}

// --- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log("RepeatForever::create: null action");
        return nullptr;
    }
    auto* r = new RepeatForever();
    r->initWithDuration(0);
    r->inner_ = action;
    r->autorelease();
    return r;
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    Node* target = target_;
    if (!target) return;
    inner_->step(dt);
    // A long frame runs several rounds; a round of zero length runs once per
    // frame, or it would never end.
    while (target_ && inner_->isDone()) {
        // Read before the restart, which resets it to 0. An inner action of 0.5 s given 1.2 s
        // leaves 0.7, then 0.2, and the third round starts with that 0.2 s.
        float left = inner_->getOvershoot();
        inner_->startWithTarget(target);
        if (inner_->getDuration() <= 0) break;
        inner_->step(left);
    }
}

void RepeatForever::stop() {
    if (target_) inner_->stop();
    ActionInterval::stop();
}

// --- Speed

Speed* Speed::create(ActionInterval* action, float speed) {
    if (!action) {
        log("Speed::create: null action");
        return nullptr;
    }
    auto* s = new Speed();
    s->inner_ = action;
    s->speed_ = speed;
    s->autorelease();
    return s;
}

Speed* Speed::clone() const { return create(inner_->clone(), speed_); }

bool Speed::isDone() const { return inner_->isDone(); }

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::step(float dt) {
    if (!target_) return;
    // A negative factor counts as 0, which holds the inner action where it is.
    inner_->step(dt * std::max(speed_, 0.0f));
}

void Speed::stop() {
    if (target_) inner_->stop();
    Action::stop();
}

}  // namespace eng
