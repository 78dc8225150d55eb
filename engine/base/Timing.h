#pragma once

namespace eng::timing {

// Relative slack on "has the duration passed": float frame times summed over
// a second land a few ulps short of the exact value, and sixty 1/60 s frames
// must finish a one-second action on the sixtieth frame.
inline constexpr double kSlack = 1e-6;

inline bool reached(double elapsed, double duration) {
    return duration <= 0 || elapsed >= duration * (1 - kSlack);
}

}  // namespace eng::timing
