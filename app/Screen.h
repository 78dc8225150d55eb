#pragma once
#include "engine/scene/Scene.h"

// Every screen of the game is one layer in a scene of its own.
namespace screen {

// Finishes T::create(): a layer whose init fails is released and nullptr is
// returned; a good one goes to the autorelease pool. A null layer stays null.
template <class T>
T* initAndAutorelease(T* layer) {
    if (!layer) return nullptr;
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// A new scene holding a new T::create() (an empty scene if it cannot be made).
template <class T>
eng::Scene* sceneWith() {
    eng::Scene* scene = eng::Scene::create();
    if (T* layer = T::create()) scene->addChild(layer);
    return scene;
}

// Scale that makes a picture of `have` units cover `want` units; 1 for a
// picture without size (nothing to scale, and no division by zero).
inline float fit(float want, float have) { return have > 0 ? want / have : 1.0f; }

}  // namespace screen
