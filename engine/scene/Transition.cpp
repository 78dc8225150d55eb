/*
 * Enters the incoming scene while the outgoing one is still held, then drives an every-frame timer
 * from progress 0 to 1. Each tick adds to the elapsed time and calls updateTransition(); at the
 * end finish() queues a command for the director. The flip changes the scenes' scale and
 * visibility in updateTransition(), while the fade draws from progress() in visit(). The outgoing
 * scene may be null, the incoming one may not.
 */
#include "engine/scene/Transition.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Timing.h"
#include "engine/render/SolidQuad.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {
const char* const kTickKey = "transition";
}

TransitionScene::TransitionScene() = default;

TransitionScene::~TransitionScene() = default;

bool TransitionScene::initWithDuration(float durationSeconds, Scene* incoming) {
    if (!incoming) {
        log("Transition: null incoming scene");
        return false;
    }
    if (!Scene::init()) return false;
    // Written as a negation so that NaN is caught along with negative values.
    if (!(durationSeconds >= 0)) {
        log("Transition: duration %g is not valid; using 0", double(durationSeconds));
        durationSeconds = 0;
    }
    durationSeconds_ = durationSeconds;
    inScene_ = incoming;
    return true;
}

float TransitionScene::progress() const {
    // A zero duration counts as complete, which also avoids dividing by zero.
    if (durationSeconds_ <= 0) return 1;
    return std::min(1.0f, elapsedSeconds_ / durationSeconds_);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    elapsedSeconds_ = 0;
    finished_ = false;
    if (outScene_ && outScene_->isRunning()) outScene_->onExitTransitionDidStart();
    inScene_->onEnter();
    // The starting scales must be recorded before updateTransition(0) changes them; that call sets
    // up the first frame before the timer ticks.
    startAnimation();
    updateTransition(0);
    schedule(
        [this](float dt) {
            elapsedSeconds_ += dt;
            markSceneChanged();  // the fade's veil is drawn from the progress itself
            bool over = timing::reached(elapsedSeconds_, durationSeconds_);
            updateTransition(over ? 1 : progress());
            if (over) finish();
        },
        0, kTickKey);
}

void TransitionScene::finish() {
    // Keeps the command from being queued twice in one run; onEnter() clears the flag.
    if (finished_) return;
    finished_ = true;
    unschedule(kTickKey);
    if (Director* d = Director::peekInstance()) d->queueCommand(Director::SceneCommand::Kind::FINISH_TRANSITION, this);
}

void TransitionScene::updateTransition(float) {}

void TransitionScene::restoreScenes() {}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    Scene* first = (inSceneOnTop_ ? outScene_ : inScene_).get();
    Scene* second = (inSceneOnTop_ ? inScene_ : outScene_).get();
    if (first) first->visit(renderer, parentTransform);
    if (second) second->visit(renderer, parentTransform);
    Scene::visit(renderer, parentTransform);
}

// --- fade through a colour

TransitionFade* TransitionFade::create(float durationSeconds, Scene* scene) {
    return create(durationSeconds, scene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float durationSeconds, Scene* scene, const Color3B& color) {
    auto* t = new TransitionFade();
    if (!t->initWithDuration(durationSeconds, scene)) {
        t->release();
        return nullptr;
    }
    t->color_ = color;
    t->autorelease();
    return t;
}

void TransitionFade::startAnimation() {}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    float p = progress();
    // First half: the old scene under a thickening veil; second half: the new
    // scene under a thinning one.
    Scene* shown = (p < 0.5f ? outScene_ : inScene_).get();
    // At 0.25 the old scene is under a veil of 0.5, alpha 128; at 0.5 the veil is full, which
    // hides the change of scene; at 0.75 the new scene is under alpha 128.
    float veil = p < 0.5f ? p * 2 : (1 - p) * 2;
    if (shown) shown->visit(renderer, parentTransform);
    auto alpha = static_cast<uint8_t>(std::lround(std::clamp(veil, 0.0f, 1.0f) * 255));
    if (alpha == 0) return;
    addSolidQuad(renderer, parentTransform, getContentSize(), color_, alpha);
}

// --- flip around the vertical axis

TransitionFlipX* TransitionFlipX::create(float durationSeconds, Scene* scene) {
    auto* t = new TransitionFlipX();
    if (!t->initWithDuration(durationSeconds, scene)) {
        t->release();
        return nullptr;
    }
    t->autorelease();
    return t;
}

void TransitionFlipX::startAnimation() {
    inScaleX_ = inScene_->getScaleX();
    outScaleX_ = outScene_ ? outScene_->getScaleX() : 1;
}

// Scales are fractions of the saved ones: at 0.25 the old scene has half its width and the new one
// is hidden; at 0.75 it is the other way round.
void TransitionFlipX::updateTransition(float p) {
    bool firstHalf = p < 0.5f;
    if (outScene_) {
        outScene_->setVisible(firstHalf);
        outScene_->setScaleX(outScaleX_ * (firstHalf ? 1 - p * 2 : 0));
    }
    inScene_->setVisible(!firstHalf);
    inScene_->setScaleX(inScaleX_ * (firstHalf ? 0 : p * 2 - 1));
}

// Relies on the scales saved by startAnimation(), since the old scene's live scale is 0 by the
// end.
void TransitionFlipX::restoreScenes() {
    if (outScene_) {
        outScene_->setVisible(true);
        outScene_->setScaleX(outScaleX_);
    }
    inScene_->setVisible(true);
    inScene_->setScaleX(inScaleX_);
}

}  // namespace eng
