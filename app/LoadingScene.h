#pragma once
#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

// The first screen: the background picture and "Loading...", then after
// 0.5 s a 0.5 s fade to the title screen. It loads no sprite sheet.
class LoadingScene : public eng::Layer {
public:
    static eng::Scene* createScene();
    static LoadingScene* create();
    bool init() override;

    // Runs the 0.5 s delay and then changeScene on this layer.
    void finishPreloadCallback(eng::Node* sender);
    // Replaces the running scene by the title screen (first entry) inside a fade.
    void changeScene();

    static constexpr float kShowSeconds = 0.5f;
    static constexpr float kFadeSeconds = 0.5f;

protected:
    LoadingScene() = default;
};
