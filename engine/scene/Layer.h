#pragma once
#include "engine/events/EventKeyboard.h"
#include "engine/scene/Node.h"

namespace eng {

class Event;
class EventListener;
class Touch;

// A full-screen node that can take touches and the back key through the
// virtual handlers below, once switched on.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    // One-by-one touch listener with this layer's scene-graph priority,
    // registered while the layer is running.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowsTouches(bool swallow) { swallowsTouches_ = swallow; }
    // Keyboard listener calling onKeyReleased / onKeyPressed.
    virtual void setKeyboardEnabled(bool enabled);
    void setKeypadEnabled(bool enabled) { setKeyboardEnabled(enabled); }
    bool isKeyboardEnabled() const { return keyboardEnabled_; }

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onKeyPressed(EventKeyboard::KeyCode key, Event* event);
    virtual void onKeyReleased(EventKeyboard::KeyCode key, Event* event);

    void onEnter() override;
    void onExit() override;

protected:
    Layer();
    ~Layer() override;

private:
    void registerListeners();
    void unregisterListeners();
    bool touchEnabled_ = false;
    bool swallowsTouches_ = true;
    bool keyboardEnabled_ = false;
    EventListener* touchListener_ = nullptr;
    EventListener* keyboardListener_ = nullptr;
};

// A layer filled with one colour (dimmers, fades).
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;
};

}  // namespace eng
