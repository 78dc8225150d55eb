#pragma once

namespace eng {

// The one source of time. The director takes frame times from it and the game
// seeds its random generator and reads the time of day from it, so a test or the
// headless front end can run on a clock it controls.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the Unix epoch.
    virtual double nowSeconds() const = 0;
};

class SystemClock : public Clock {
public:
    double nowSeconds() const override;
};

class ManualClock : public Clock {
public:
    explicit ManualClock(double startSeconds = 0) : now_(startSeconds) {}
    double nowSeconds() const override { return now_; }
    void advance(double seconds) { now_ += seconds; }
    void set(double seconds) { now_ = seconds; }

private:
    double now_;
};

}  // namespace eng
