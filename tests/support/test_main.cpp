#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Headless by default; a caller that chose a driver keeps it.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
