#pragma once
#include "engine/actions/Action.h"

// A number in [min, max) from the C library's 48-bit generator (two draws of
// it per frame make a shake). The game seeds it from its clock, so a seeded
// run shakes the same way every time.
float fgRangeRand(float min, float max);
// The same for a given draw of lrand48() (0 to 2^31 - 1); for the tests.
float fgRangeFromDraw(long draw, float min, float max);

// Jitters its target around the position it had when the action started,
// up to strengthX / strengthY either way, with two fresh draws every frame;
// when it ends (or is stopped) the target is back exactly where it started.
class Shake : public eng::ActionInterval {
public:
    static Shake* actionWithDuration(float duration, float strength);
    static Shake* actionWithDuration(float duration, float strengthX, float strengthY);
    bool initWithDuration(float duration, float strengthX, float strengthY);

    Shake* clone() const override;
    // A shake run backwards is the same shake.
    Shake* reverse() const override;
    void startWithTarget(eng::Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    Shake();
    float startX, startY;
    float strengthX, strengthY;
    float shakeDuration = 0;
};
