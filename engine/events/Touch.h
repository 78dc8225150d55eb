#pragma once
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Node;

// One finger. Locations are in design units (origin lower left); "InView" ones
// are window pixels (origin top left).
class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& viewLocation, const Vec2& designLocation);
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previousLocation_; }
    Vec2 getStartLocation() const { return startLocation_; }
    Vec2 getDelta() const { return location_ - previousLocation_; }
    Vec2 getLocationInView() const { return viewLocation_; }
    Vec2 getPreviousLocationInView() const { return previousViewLocation_; }
    Vec2 getStartLocationInView() const { return startViewLocation_; }
    // Moves the touch; the previous location becomes the old one.
    void moveTo(const Vec2& viewLocation, const Vec2& designLocation);

private:
    int id_ = 0;
    Vec2 location_, previousLocation_, startLocation_;
    Vec2 viewLocation_, previousViewLocation_, startViewLocation_;
};

class Event {
public:
    enum class Type { TOUCH, KEYBOARD };
    explicit Event(Type type) : type_(type) {}
    Type getType() const { return type_; }
    // A listener stops propagation to lower listeners.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

}  // namespace eng
