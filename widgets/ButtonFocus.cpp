#include "widgets/ButtonFocus.h"

#include <cmath>
#include <limits>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/render/SolidQuad.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace {

// Ahead of every scene-graph listener, so a screen's own key handler (the
// back key, the shot in play) only sees what the focus leaves.
constexpr int kListenerPriority = -10;

constexpr float kRingGap = 6;
constexpr float kRingWidth = 5;
constexpr float kShadowWidth = 2;
const eng::Color3B kRingColour(255, 214, 64);
const eng::Color3B kShadowColour(60, 30, 0);

bool hasOwnFocus(const eng::Node* node, const ButtonFocus* except) {
    for (const eng::Node* child : node->getChildren())
        if (child != except && dynamic_cast<const ButtonFocus*>(child)) return true;
    return false;
}

// Visits the buttons under root in draw order, leaving out hidden branches
// and branches that have a focus of their own. visit returns false to stop.
template <class Visit>
bool forEachButton(eng::Node* root, const ButtonFocus* self, Visit&& visit) {
    root->sortAllChildren();
    for (eng::Node* child : root->getChildren()) {
        if (!child->isVisible() || hasOwnFocus(child, self)) continue;
        if (auto* item = dynamic_cast<eng::MenuItem*>(child))
            if (!visit(item)) return false;
        if (!forEachButton(child, self, visit)) return false;
    }
    return true;
}

// The focus in front: a dialog inside a screen is in front of the screen,
// and of two screens side by side the one drawn later. Only a focus that has
// a button to offer counts.
template <class Offers>
void findFrontMost(eng::Node* node, const ButtonFocus*& front, Offers&& offers) {
    node->sortAllChildren();
    for (eng::Node* child : node->getChildren())
        if (auto* focus = dynamic_cast<const ButtonFocus*>(child); focus && offers(focus)) front = focus;
    for (eng::Node* child : node->getChildren())
        if (child->isVisible() && !dynamic_cast<const ButtonFocus*>(child)) findFrontMost(child, front, offers);
}

eng::Rect worldRect(const eng::MenuItem* item) {
    const eng::Node* parent = item->getParent();
    return parent ? parent->getNodeToWorldTransform().applyToRect(item->rect()) : item->rect();
}

void bar(eng::Renderer& renderer, float x, float y, float w, float h, const eng::Color3B& colour) {
    eng::AffineTransform at;
    at.tx = x;
    at.ty = y;
    eng::addSolidQuad(renderer, at, eng::Size(w, h), colour, 255);
}

void frame(eng::Renderer& renderer, const eng::Rect& r, float width, const eng::Color3B& colour) {
    bar(renderer, r.getMinX(), r.getMinY(), r.size.width, width, colour);
    bar(renderer, r.getMinX(), r.getMaxY() - width, r.size.width, width, colour);
    bar(renderer, r.getMinX(), r.getMinY() + width, width, r.size.height - 2 * width, colour);
    bar(renderer, r.getMaxX() - width, r.getMinY() + width, width, r.size.height - 2 * width, colour);
}

eng::Rect grown(const eng::Rect& r, float by) {
    return eng::Rect(r.getMinX() - by, r.getMinY() - by, r.size.width + 2 * by, r.size.height + 2 * by);
}

}  // namespace

bool ButtonFocus::shown_ = false;
int ButtonFocus::running_ = 0;
eng::EventListener* ButtonFocus::keyListener_ = nullptr;
eng::EventListener* ButtonFocus::touchListener_ = nullptr;

ButtonFocus* ButtonFocus::create() {
    auto* focus = new ButtonFocus();
    if (!focus->init()) {
        focus->release();
        return nullptr;
    }
    focus->autorelease();
    return focus;
}

void ButtonFocus::onEnter() {
    Node::onEnter();
    if (running_++ == 0) listen();
}

void ButtonFocus::onExit() {
    if (--running_ == 0) stopListening();
    Node::onExit();
}

void ButtonFocus::listen() {
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    if (!events || keyListener_) return;
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyPressed = [](eng::EventKeyboard::KeyCode key, eng::Event* event) {
        const eng::InputAction action = eng::inputActionOf(key);
        if (action == eng::InputAction::NONE || action == eng::InputAction::FOCUS_LOST) return;
        ButtonFocus* front = frontMost();
        if (front && front->handle(action)) event->stopPropagation();
        // Whatever took the key, the player is on the keyboard or pad now.
        shown_ = true;
    };
    auto* touches = eng::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [](eng::Touch*, eng::Event*) {
        hide();
        return false;  // only watches: the touch goes on as if we were not here
    };
    keyListener_ = keys;
    touchListener_ = touches;
    keys->retain();
    touches->retain();
    events->addEventListenerWithFixedPriority(keys, kListenerPriority);
    events->addEventListenerWithFixedPriority(touches, kListenerPriority);
}

void ButtonFocus::stopListening() {
    eng::Director* director = eng::Director::peekInstance();
    eng::EventDispatcher* events = director ? director->getEventDispatcher() : nullptr;
    for (eng::EventListener** l : {&keyListener_, &touchListener_}) {
        if (!*l) continue;
        if (events) events->removeEventListener(*l);
        (*l)->release();
        *l = nullptr;
    }
}

bool ButtonFocus::isEligible(const eng::MenuItem* item) const {
    if (!item || !item->isEnabled() || !item->isRunning() || !item->isEffectivelyVisible()) return false;
    // An item that does nothing (the dimmer under an overlay, which is an
    // item only to take the touches) is no button to walk to.
    if (!item->hasCallback()) return false;
    const auto* menu = dynamic_cast<const eng::Menu*>(item->getParent());
    return !menu || menu->isEnabled();
}

ButtonFocus* ButtonFocus::frontMost() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    const ButtonFocus* front = nullptr;
    findFrontMost(scene, front, [](const ButtonFocus* f) {
        if (!f->getParent() || !f->isRunning()) return false;
        bool any = false;
        forEachButton(f->getParent(), f, [&](eng::MenuItem* item) {
            any = f->isEligible(item);
            return !any;
        });
        return any;
    });
    return const_cast<ButtonFocus*>(front);
}

eng::MenuItem* ButtonFocus::defaultItem() const {
    eng::MenuItem* best = nullptr;
    eng::Rect bestRect;
    forEachButton(getParent(), this, [&](eng::MenuItem* item) {
        if (!isEligible(item)) return true;
        if (item == preferred_) {
            best = item;
            return false;
        }
        const eng::Rect r = worldRect(item);
        // Reading order: the highest row first, then from the left.
        if (!best || r.getMidY() > bestRect.getMidY() + 1 ||
            (std::fabs(r.getMidY() - bestRect.getMidY()) <= 1 && r.getMidX() < bestRect.getMidX())) {
            best = item;
            bestRect = r;
        }
        return true;
    });
    return best;
}

eng::MenuItem* ButtonFocus::neighbour(eng::InputAction direction) const {
    const eng::Rect from = worldRect(focused_.get());
    const eng::Vec2 c(from.getMidX(), from.getMidY());
    eng::MenuItem* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    forEachButton(getParent(), this, [&](eng::MenuItem* item) {
        if (item == focused_.get() || !isEligible(item)) return true;
        const eng::Rect r = worldRect(item);
        const float dx = r.getMidX() - c.x, dy = r.getMidY() - c.y;
        float along = 0, across = 0;
        switch (direction) {
            case eng::InputAction::LEFT: along = -dx, across = dy; break;
            case eng::InputAction::RIGHT: along = dx, across = dy; break;
            case eng::InputAction::UP: along = dy, across = dx; break;
            case eng::InputAction::DOWN: along = -dy, across = dx; break;
            default: return true;
        }
        if (along <= 1) return true;  // not in that direction
        // Straight ahead beats a nearer button off to the side.
        const float score = along + 2 * std::fabs(across);
        if (score < bestScore) {
            bestScore = score;
            best = item;
        }
        return true;
    });
    return best;
}

void ButtonFocus::focus(eng::MenuItem* item) { focused_ = item; }

void ButtonFocus::settle() const {
    if (!isEligible(focused_.get())) focused_ = defaultItem();
}

std::vector<eng::MenuItem*> ButtonFocus::focusableItems() const {
    std::vector<eng::MenuItem*> items;
    if (!getParent()) return items;
    forEachButton(getParent(), this, [&](eng::MenuItem* item) {
        if (isEligible(item)) items.push_back(item);
        return true;
    });
    return items;
}

eng::MenuItem* ButtonFocus::getFocusedItem() const {
    if (!shown_ || !isFrontMost()) return nullptr;
    settle();
    return focused_.get();
}

bool ButtonFocus::handle(eng::InputAction action) {
    if (action != eng::InputAction::CONFIRM && !eng::isMoveAction(action)) return false;
    if (!isFrontMost()) return false;
    // The first key only shows where the focus is; nothing is pressed blind.
    if (!shown_) {
        shown_ = true;
        focused_ = defaultItem();
        return true;
    }
    settle();
    if (!focused_) return false;
    if (action == eng::InputAction::CONFIRM) {
        const eng::RefPtr<eng::MenuItem> item = focused_;
        item->activate();
        return true;
    }
    if (eng::MenuItem* next = neighbour(action)) focus(next);
    return true;
}

void ButtonFocus::draw(eng::Renderer& renderer, const eng::AffineTransform&) {
    // A dialog opened by a key shows its focus at once, where it starts.
    if (!getFocusedItem()) return;
    const eng::Rect ring = grown(worldRect(focused_.get()), kRingGap);
    frame(renderer, grown(ring, kShadowWidth), kShadowWidth, kShadowColour);
    frame(renderer, ring, kRingWidth, kRingColour);
}
