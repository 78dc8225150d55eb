/*
 * Tracks one finger across a menu's items and lays the items out in a centred column or row.
 * onTouchBegan claims a touch only if it lands on a usable item and then sets TRACKING; the move,
 * end and cancel handlers do nothing in any other state. selectedItem_ is a plain pointer to the
 * highlighted child, so removeChild and onExit clear it before the child or the menu leaves.
 */
#include "engine/ui/Menu.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/ui/MenuItem.h"

namespace eng {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) { return createWithArray(std::vector<MenuItem*>(items)); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithArray(items)) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    enabled_ = true;
    // Every menu of the game sits at (0, 0) so item positions are the
    // parent's coordinates; that is the default here.
    setPosition(Vec2::ZERO);
    int z = 0;
    // Rising z draws later items above earlier ones, so where two overlap the later one gets the
    // touch. Null entries use up no z.
    for (MenuItem* item : items)
        if (item) Layer::addChild(item, z++);
    selectedItem_ = nullptr;
    state_ = State::WAITING;
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void Menu::removeChild(Node* child, bool cleanup) {
    // A held item that goes away is dropped, never activated.
    if (child && child == selectedItem_) {
        selectedItem_->unselected();
        selectedItem_ = nullptr;
        // With the state back at WAITING, the rest of this touch does nothing, even if the finger
        // ends on another item.
        state_ = State::WAITING;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::alignItemsVertically(float padding) {
    // Starts one padding short because n items have n - 1 gaps. Two items 40 high with padding 5
    // give 85, so y starts at 42.5 and the centres land at 22.5 and -22.5.
    float height = -padding;
    for (Node* child : getChildren()) height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2;
    for (Node* child : getChildren()) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    // Same sum as for the column, from left to right: widths 60 and 40 with padding 10 give 110,
    // and centres at -25 and 35.
    float width = -padding;
    for (Node* child : getChildren()) width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2;
    for (Node* child : getChildren()) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

void Menu::onExit() {
    if (state_ == State::TRACKING) {
        if (selectedItem_) selectedItem_->unselected();
        selectedItem_ = nullptr;
        state_ = State::WAITING;
    }
    Layer::onExit();
}

MenuItem* Menu::getItemForTouch(const Touch* touch) const {
    Vec2 local = convertToNodeSpace(touch->getLocation());
    const auto& children = getChildren();
    // Front-most first: the reverse of draw order.
    for (size_t i = children.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(children[i]);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    if (state_ != State::WAITING || !enabled_ || !isEffectivelyVisible()) return false;
    // getItemForTouch walks the child list backwards, so the list must be in draw order first.
    sortAllChildren();
    MenuItem* item = getItemForTouch(touch);
    if (!item) return false;
    selectedItem_ = item;
    state_ = State::TRACKING;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (state_ != State::TRACKING) return;
    // Null between items or while the menu is disabled. Tracking goes on, so the finger can still
    // select an item later.
    MenuItem* item = enabled_ ? getItemForTouch(touch) : nullptr;
    if (item == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (state_ != State::TRACKING) return;
    // Cleared before any item code runs, so a call-back that removes the item or the menu finds no
    // touch in progress.
    state_ = State::WAITING;
    MenuItem* item = selectedItem_;
    selectedItem_ = nullptr;
    if (!item) return;
    RefPtr<Menu> keepMenu(this);
    RefPtr<MenuItem> keepItem(item);
    item->unselected();
    // Released over the same item, which is still there and usable, and the
    // menu was not switched off while the finger was down.
    if (enabled_ && item->getParent() == this && getItemForTouch(touch) == item) item->activate();
}

void Menu::onTouchCancelled(Touch*, Event*) {
    if (state_ != State::TRACKING) return;
    state_ = State::WAITING;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
}

}  // namespace eng
