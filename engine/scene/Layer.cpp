/*
 * Gives a node touch and keyboard input, and adds a variant that fills its area with one colour.
 * The enabled flags may be set at any time, but listeners exist in the dispatcher only while the
 * layer runs: onEnter registers what is switched on, onExit drops it, and the setters do the same
 * for a running layer. Each listener forwards its events to the layer's virtual handlers. The
 * layer holds its own reference to each listener, so every path that clears a slot also releases
 * it.
 */
#include "engine/scene/Layer.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/render/SolidQuad.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {
// Takes a layer's listener out of the dispatcher (if there still is one) and
// lets go of it; an empty slot is left alone.
void dropListener(EventListener*& slot) {
    if (!slot) return;
    // peekInstance keeps a layer that goes away during or after the Director's teardown from
    // bringing a new Director to life.
    if (Director* d = Director::peekInstance())
        if (EventDispatcher* ed = d->getEventDispatcher()) ed->removeEventListener(slot);
    slot->release();
    slot = nullptr;
}
}  // namespace

// A failed init releases the only reference at once. On success that reference passes to the
// autorelease pool, so a caller that wants to keep the layer must retain it or add it to a parent.
Layer* Layer::create() {
    Layer* layer = new Layer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

Layer::Layer() = default;

Layer::~Layer() {
    // onExit normally unregistered them. Here the layer is half destroyed, so
    // nothing may call back into it: only our references go, and ~Node takes
    // the listeners out of the dispatcher without a word.
    for (EventListener* l : {touchListener_, keyboardListener_})
        if (l) l->release();
    touchListener_ = keyboardListener_ = nullptr;
}

bool Layer::init() {
    if (!Node::init()) return false;
    // The position places the bottom left corner, while the middle anchor still makes scaling and
    // rotation turn about the centre.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    // A layer that is not running only stores the flag; onEnter acts on it later.
    if (!isRunning()) return;
    if (enabled)
        registerListeners();
    else
        dropListener(touchListener_);
}

void Layer::setKeyboardEnabled(bool enabled) {
    if (keyboardEnabled_ == enabled) return;
    keyboardEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled)
        registerListeners();
    else
        dropListener(keyboardListener_);
}

// The empty-slot tests let this run repeatedly, so switching on one kind of input leaves the other
// kind's listener as it is.
void Layer::registerListeners() {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!dispatcher) return;
    if (touchEnabled_ && !touchListener_) {
        auto* listener = EventListenerTouchOneByOne::create();
        // The swallow flag is copied into the listener here, so a later setSwallowsTouches counts
        // from the next registration.
        listener->setSwallowTouches(swallowsTouches_);
        listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        // This reference is the one that dropListener or the destructor gives back.
        listener->retain();
        touchListener_ = listener;
        dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    }
    if (keyboardEnabled_ && !keyboardListener_) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyPressed = [this](EventKeyboard::KeyCode k, Event* e) { onKeyPressed(k, e); };
        listener->onKeyReleased = [this](EventKeyboard::KeyCode k, Event* e) { onKeyReleased(k, e); };
        listener->retain();
        keyboardListener_ = listener;
        dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    }
}

void Layer::unregisterListeners() {
    dropListener(touchListener_);
    dropListener(keyboardListener_);
}

bool Layer::onTouchBegan(Touch*, Event*) { return false; }
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}
void Layer::onKeyPressed(EventKeyboard::KeyCode, Event*) {}
void Layer::onKeyReleased(EventKeyboard::KeyCode, Event*) {}

void Layer::onEnter() {
    Node::onEnter();
    registerListeners();
}

void Layer::onExit() {
    // The reverse of onEnter: input stops before the children begin to exit.
    unregisterListeners();
    Node::onExit();
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    // Alpha becomes the node's opacity rather than part of the colour, so later opacity changes
    // and cascading parents can fade the fill.
    setOpacity(color.a);
    // Replaces the full design size that Layer::init has just set.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    const Size& size = getContentSize();
    uint8_t alpha = getDisplayedOpacity();
    if (alpha == 0 || size.width <= 0 || size.height <= 0) return;
    addSolidQuad(renderer, worldTransform, size, getDisplayedColor(), alpha);
}

}  // namespace eng
