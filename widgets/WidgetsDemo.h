#pragma once
#include "engine/scene/Layer.h"

namespace eng {
class Label;
class Scene;
class Sprite;
}  // namespace eng
class SlidingMenuGrid;

// The reusable widgets at work on one screen (claw-quarry --widgets-demo): a
// sliding grid of the game's buttons over three pages with a caption per page,
// an elastic play button that clicks, and a sprite that shakes when it is
// pressed (and now and then by itself). The back key ends the demo.
class WidgetsDemo : public eng::Layer {
public:
    static eng::Scene* createScene();
    static WidgetsDemo* create();
    bool init() override;
    void update(float dt) override;
    void onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) override;

    void menuGridButtonCallback(eng::Ref* sender);
    void menuPlayCallback(eng::Ref* sender);

    SlidingMenuGrid* grid = nullptr;
    eng::Sprite* shaker = nullptr;
    eng::Label* status = nullptr;

    static constexpr int kPages = 3;
    static constexpr int kCols = 3, kRows = 2;

protected:
    WidgetsDemo() = default;

private:
    void initGrid();
    void initSidePanel();
    void shakeNow();
    int shownPage = -1;
};
