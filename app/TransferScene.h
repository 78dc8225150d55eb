#pragma once
#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

// A hand-over screen: on entering it empties the sprite-frame cache and drops
// unused textures, then after a short pause goes on to the screen it was made
// for. Nothing in the game creates it today; it is kept for such hand-overs.
class TransferScene : public eng::Layer {
public:
    enum NextScene : int { TITLE = 0, LEVEL_MAP = 1, SHOP = 2, GAME = 3 };

    // arg1: the level number for the shop or level play, or (non-zero) the
    // title screen's first-entry flag; arg2 non-zero: wait 0.5 s, else 0.3 s;
    // arg3 is kept but not read.
    static eng::Scene* createScene(NextScene next, int arg1, int arg2, int arg3);
    static TransferScene* create();
    bool init() override;
    void onEnter() override;

    // Drops unreferenced frames, discards the shared frame cache (the next
    // screen loads its sheets again), then drops unreferenced textures.
    void cleaner();
    // Replaces the running scene by the target screen, then hides this layer.
    void changeScene();
    // After preloading: adds every sheet of the game, then cleans after 0.1 s
    // and changes scene after 0.5 s.
    void finishPreloadCallback(eng::Node* sender);

    static NextScene nextScene;
    static int arg1;
    static int arg2;
    static int arg3;

protected:
    TransferScene() = default;
};
