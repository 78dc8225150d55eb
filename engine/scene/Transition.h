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
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

protected:
    friend class Director;
    TransitionScene();
    ~TransitionScene() override;
    // Called when the animation is over; the director swaps in the incoming
    // scene at the start of the next frame.
    void finish();
    virtual void startAnimation() = 0;
    // progress 0..1 of the whole duration, once per frame.
    virtual void updateTransition(float progress);
    // Puts both scenes back as they were before the animation touched them.
    virtual void restoreScenes();
    float progress() const;
    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;  // set by the director when the transition starts
    float durationSeconds_ = 0;
    float elapsedSeconds_ = 0;
    bool inSceneOnTop_ = true;
    bool cleanupOutScene_ = true;  // replace / pop: the outgoing scene is done
    bool finished_ = false;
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
};

// Flips the outgoing scene away around the vertical axis, then the incoming one
// in (horizontal scale 1 -> 0 -> 1), each half taking half the duration.
class TransitionFlipX : public TransitionScene {
public:
    static TransitionFlipX* create(float durationSeconds, Scene* scene);

protected:
    void startAnimation() override;
    void updateTransition(float progress) override;
    void restoreScenes() override;
    float inScaleX_ = 1, outScaleX_ = 1;
};

}  // namespace eng
