/*
 * Creates autoreleased touches and moves them, keeping design and view locations in step.
 */
#include "engine/events/Touch.h"

namespace eng {

Touch* Touch::create(int id, const Vec2& viewLocation, const Vec2& designLocation) {
    auto* t = new Touch();
    t->id_ = id;
    // All three start equal, so getDelta() is zero until the first moveTo().
    t->location_ = t->previousLocation_ = t->startLocation_ = designLocation;
    t->viewLocation_ = t->previousViewLocation_ = t->startViewLocation_ = viewLocation;
    t->autorelease();
    return t;
}

void Touch::moveTo(const Vec2& viewLocation, const Vec2& designLocation) {
    previousLocation_ = location_;
    previousViewLocation_ = viewLocation_;
    location_ = designLocation;
    viewLocation_ = viewLocation;
}

}  // namespace eng
