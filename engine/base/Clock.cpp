/*
 * Reads the wall clock, so adjusting the system time can make it jump.
 */
#include "engine/base/Clock.h"

#include <chrono>

namespace eng {

double SystemClock::nowSeconds() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace eng
