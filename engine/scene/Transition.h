#pragma once
#include "engine/scene/Scene.h"

namespace eng {

// A scene that shows the outgoing and incoming scene over a duration, then
// hands over to the incoming one. Touches are ignored while it runs.
// Hook order: out.onExitTransitionDidStart, in.onEnter, (animation),
// out.onExit, in.onEnterTransitionDidFinish.
class TransitionScene : public Scene {
public:
    bool initWithDuration(float durationSeconds, Scene* incoming);
    Scene* getInScene() const { return inScene_; }
    float getDuration() const { return durationSeconds_; }
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

protected:
    TransitionScene();
    ~TransitionScene() override;
    // Called when the animation is over; swaps in the incoming scene.
    void finish();
    virtual void startAnimation() = 0;
    Scene* inScene_ = nullptr;
    Scene* outScene_ = nullptr;
    float durationSeconds_ = 0;
    bool inSceneOnTop_ = true;
};

// Fades the outgoing scene to a colour (black by default), then the incoming
// scene in from it; each half takes half the duration.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float durationSeconds, Scene* scene);
    static TransitionFade* create(float durationSeconds, Scene* scene, const Color3B& color);
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

protected:
    void startAnimation() override;
    Color3B color_;
    float elapsed_ = 0;
};

// Flips the outgoing scene away around the vertical axis, then the incoming one
// in (horizontal scale 1 -> 0 -> 1), each half taking half the duration.
class TransitionFlipX : public TransitionScene {
public:
    static TransitionFlipX* create(float durationSeconds, Scene* scene);

protected:
    void startAnimation() override;
};

}  // namespace eng
