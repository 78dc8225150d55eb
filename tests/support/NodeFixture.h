#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

namespace test {

// A running scene with one empty node in it, a frame stepper that numbers the
// frames from 1, and a log of "name@frame" entries so call-backs can record
// when they fired.
class NodeFixture : public ::testing::Test {
public:
    void SetUp() override {
        scene = eng::Scene::create();
        h.run(scene);
        node = eng::Node::create();
        scene->addChild(node);
    }
    void stepFrames(int count, float dt) {
        for (int i = 0; i < count; ++i) {
            ++frame;
            h.step(1, dt);
        }
    }
    // Appends "name@frame" for the frame being stepped.
    void note(const std::string& name) { fired.push_back(name + "@" + std::to_string(frame)); }

    Harness h;
    eng::Scene* scene = nullptr;
    eng::Node* node = nullptr;
    int frame = 0;
    std::vector<std::string> fired;
};

}  // namespace test
