#pragma once
#include <initializer_list>
#include <vector>

#include "engine/scene/Layer.h"

namespace eng {

class EventListenerTouchOneByOne;
class MenuItem;

// Holds menu items and routes one finger to them: press selects the item under
// the finger, moving tracks the finger from item to item, releasing inside
// activates it, releasing outside or a cancel only unselects. Only visible,
// enabled items in a visible, enabled menu are hit. A menu at (0, 0) with the
// default anchor maps its items' positions straight to its parent's space.
class Menu : public Layer {
public:
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* create(std::initializer_list<MenuItem*> items);
    template <class... I>
    static Menu* create(MenuItem* first, I... rest) {
        std::vector<MenuItem*> list{first, static_cast<MenuItem*>(rest)...};
        return createWithArray(list);
    }
    bool initWithArray(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void removeChild(Node* child, bool cleanup = true) override;
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    void onExit() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    MenuItem* getSelectedItem() const { return selectedItem_; }

protected:
    Menu() = default;
    MenuItem* getItemForTouch(const Touch* touch) const;
    bool enabled_ = true;
    MenuItem* selectedItem_ = nullptr;
    enum class State { WAITING, TRACKING } state_ = State::WAITING;
};

}  // namespace eng
