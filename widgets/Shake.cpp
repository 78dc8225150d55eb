#include "widgets/Shake.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/scene/Node.h"

float fgRangeFromDraw(long draw, float min, float max) {
    const double r = draw / 2147483648.0;  // 0 <= r < 1
    const float value = static_cast<float>(r * (double(max) - min) + min);
    // In float the largest draws round up onto max itself (4.9999999977 is
    // 5.0f); the range stays half-open, as a shake of strength 5 must never
    // reach +5.
    if (max > min && value >= max) return std::nextafter(max, min);
    return value;
}

float fgRangeRand(float min, float max) { return fgRangeFromDraw(lrand48(), min, max); }

Shake::Shake() : startX(0), startY(0), strengthX(0), strengthY(0) {}

Shake* Shake::actionWithDuration(float duration, float strength) {
    return actionWithDuration(duration, strength, strength);
}

Shake* Shake::actionWithDuration(float duration, float strengthX, float strengthY) {
    auto* shake = new (std::nothrow) Shake();
    if (!shake) return nullptr;
    if (!shake->initWithDuration(duration, strengthX, strengthY)) {
        shake->release();
        return nullptr;
    }
    shake->autorelease();
    return shake;
}

bool Shake::initWithDuration(float duration, float strengthX, float strengthY) {
    if (!eng::ActionInterval::initWithDuration(duration)) return false;
    shakeDuration = duration;
    this->strengthX = strengthX;
    this->strengthY = strengthY;
    return true;
}

Shake* Shake::clone() const { return actionWithDuration(shakeDuration, strengthX, strengthY); }

Shake* Shake::reverse() const { return actionWithDuration(shakeDuration, strengthX, strengthY); }

void Shake::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    startX = target->getPositionX();
    startY = target->getPositionY();
}

void Shake::update(float) {
    // x first, then y: a seeded run depends on the order of the draws.
    const float dx = fgRangeRand(-strengthX, strengthX);
    const float dy = fgRangeRand(-strengthY, strengthY);
    if (target_) target_->setPosition(startX + dx, startY + dy);
}

void Shake::stop() {
    if (target_) target_->setPosition(startX, startY);
    eng::ActionInterval::stop();
}
