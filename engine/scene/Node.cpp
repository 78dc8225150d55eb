/*
 * Keeps the scene graph: a parent retains its children, passes the enter and exit hooks down to
 * them and draws them in order of z and arrival. Setters return early when nothing changes;
 * otherwise they mark the cached parent-space transform stale or raise a global revision counter
 * that tells others a redraw is due. World transforms are composed on demand by walking up the
 * parents. Actions and timers live in the director's managers, keyed by node, and are held paused
 * until onEnter resumes them. The hooks may change the tree, so the walks over them work on
 * retained copies.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace eng {

namespace {
// Shared by every parent: a node re-added or re-ordered goes behind its
// equal-z siblings, which is what "insertion order" means to callers.
unsigned gNextArrival = 0;
// Shared by every node, attached or not, so a change in a detached subtree moves it as well.
unsigned long gSceneRevision = 0;
// Moved by insertChild, detachChild and reorderChild, each of which moves gSceneRevision too.
unsigned long gTreeRevision = 0;

// Lower z first, then the earlier arrival: (z 0, arrival 9) draws before (z 1, arrival 2), and (z
// 1, arrival 2) before (z 1, arrival 5).
bool drawsBefore(const Node* a, const Node* b, unsigned arrivalA, unsigned arrivalB) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
    return arrivalA < arrivalB;
}

// These two go through getInstance and so expect a live director; the destructor, pause and resume
// use peekInstance instead, because they can run while it is being torn down.
ActionManager* actionManager() { return Director::getInstance()->getActionManager(); }
Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }
}  // namespace

// The new node's first reference is given up on failure and handed to the autorelease pool on
// success. A caller that wants the node to outlive the pool must retain it or add it to a parent.
Node* Node::create() {
    Node* node = new Node();
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

Node::Node() = default;

Node::~Node() {
    for (Node* child : children_) {
        // A child that someone else still retains survives this node, so its parent link is cut
        // before the reference is dropped.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // Nothing else may keep calling into this node once it is gone.
    if (Director* director = Director::peekInstance()) {
        // The managers know this node by its address, and the scheduled update captures it as a
        // raw pointer, so entries left behind would reach freed memory.
        if (ActionManager* am = director->getActionManager()) am->removeAllActionsFromTarget(this);
        if (Scheduler* s = director->getScheduler()) s->unscheduleAllForTarget(this);
        if (EventDispatcher* d = director->getEventDispatcher()) d->removeEventListenersForTarget(this);
    }
}

bool Node::init() { return true; }

// --- geometry

void Node::setPosition(const Vec2& position) {
    // Setting the same value again leaves the revision alone, so code that sets a position every
    // frame does not force a redraw.
    if (position_ == position) return;
    position_ = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchorPoint_ == anchor) return;
    anchorPoint_ = anchor;
    markTransformDirty();
}

// An anchor of (0.5, 0.5) on a 200 x 100 node gives (100, 50).
Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setContentSize(const Size& size) {
    if (contentSize_ == size) return;
    contentSize_ = size;
    // The size enters the transform through the anchor offset in points, so a resize moves the
    // lower-left corner unless the anchor is (0, 0).
    markTransformDirty();
}

// Forwards to the two-argument virtual, so an override of that one sees uniform scaling too;
// setScaleX and setScaleY do not pass through it.
void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
    if (scaleX_ == scaleX && scaleY_ == scaleY) return;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    if (scaleX_ == scaleX) return;
    scaleX_ = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    if (scaleY_ == scaleY) return;
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setRotation(float angleDegrees) {
    if (rotationDegrees_ == angleDegrees) return;
    rotationDegrees_ = angleDegrees;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignoreAnchorForPosition_ == ignore) return;
    ignoreAnchorForPosition_ = ignore;
    markTransformDirty();
}

// Descendants need no marking: each node caches just its transform to its parent, and world
// transforms are rebuilt from those on request.
void Node::markTransformDirty() {
    transformDirty_ = true;
    ++gSceneRevision;
}

unsigned long Node::sceneRevision() { return gSceneRevision; }

unsigned long Node::treeRevision() { return gTreeRevision; }

void Node::markSceneChanged() { ++gSceneRevision; }

// --- appearance

void Node::setVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    ++gSceneRevision;
}

void Node::setDrawGroup(bool group) {
    if (drawGroup_ == group) return;
    drawGroup_ = group;
    ++gSceneRevision;
}

void Node::setOverlay(bool overlay) {
    if (overlay_ == overlay) return;
    overlay_ = overlay;
    ++gSceneRevision;
}

bool Node::isEffectivelyVisible() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

void Node::setOpacity(uint8_t opacity) {
    if (opacity_ == opacity) return;
    opacity_ = opacity;
    ++gSceneRevision;
}

// The cascade flag is read on the ancestor, not on this node, and the first ancestor without it
// ends the walk, whatever lies above. Example: 128 under a cascading parent of 128 gives 128 * 128
// / 255 = 64, rounded down.
uint8_t Node::getDisplayedOpacity() const {
    unsigned value = opacity_;
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) value = value * p->opacity_ / 255;
    return static_cast<uint8_t>(value);
}

void Node::setColor(const Color3B& color) {
    if (color_ == color) return;
    color_ = color;
    ++gSceneRevision;
}

Color3B Node::getDisplayedColor() const {
    // Channels are widened to unsigned because a product can reach 255 * 255 = 65025 before the
    // division brings it back into a byte.
    unsigned r = color_.r, g = color_.g, b = color_.b;
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) {
        r = r * p->color_.r / 255;
        g = g * p->color_.g / 255;
        b = b * p->color_.b / 255;
    }
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

// --- tree

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0, child ? child->tag_ : kInvalidTag); }

// The shorter overloads end in the three-argument one, which does the checks; a null child is
// passed on so that it is logged there.
void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child ? child->tag_ : kInvalidTag); }

// Each refusal comes before the first change, so a rejected child keeps its tag, z-order and
// parent. A node must be removed from its old parent before it can be added to another.
void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    if (child == this) {
        log("Node::addChild: a node cannot be its own child");
        return;
    }
    if (child->parent_) {
        log("Node::addChild: node already has a parent; ignored");
        return;
    }
    for (const Node* p = parent_; p; p = p->parent_) {
        if (p == child) {
            log("Node::addChild: adding an ancestor would make a cycle; ignored");
            return;
        }
    }
    child->tag_ = tag;
    insertChild(child, localZOrder);
    if (running_) {
        // Under a running parent the child is entered at once. If the parent's own transition has
        // not finished, the second hook is left out here and reaches the child later, through the
        // parent's onEnterTransitionDidFinish.
        child->onEnter();
        // The child may have been removed again by its own onEnter.
        if (transitionFinished_ && child->parent_ == this && running_) child->onEnterTransitionDidFinish();
    }
}

// The retain taken here is balanced by the release in detachChild or in the parent's destructor.
// The child is appended, and its place by z-order is found at the next sort.
void Node::insertChild(Node* child, int z) {
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = z;
    child->orderOfArrival_ = ++gNextArrival;
    child->transformDirty_ = true;
    children_.push_back(child);
    childrenNeedSort_ = true;
    ++gSceneRevision;
    ++gTreeRevision;
}

size_t Node::indexOfChild(const Node* child) const {
    // Searching from the back makes removeAllChildren and the common
    // "remove what was just added" linear.
    for (size_t i = children_.size(); i-- > 0;)
        if (children_[i] == child) return i;
    // The size of the list stands for "not found"; callers compare against it.
    return children_.size();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    if (indexOfChild(child) == children_.size()) {
        log("Node::removeChild: the node is not a child; ignored");
        return;
    }
    detachChild(child, cleanup);
}

// The exit hooks and the clean-up run while the child is still linked, so they can reach the
// parent and the scene. The local reference keeps the child alive even if a hook drops the last
// other one.
void Node::detachChild(Node* child, bool cleanup) {
    RefPtr<Node> keep(child);
    if (running_ && child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without clean-up the actions and timers stay registered, paused by onExit, and go on when
    // the node is entered again.
    if (cleanup) child->cleanup();
    // The hooks may have run arbitrary code, including removing this child.
    size_t index = indexOfChild(child);
    // A hook has already removed the child and released the list's reference; going on would
    // release it twice.
    if (index == children_.size()) return;
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    child->parent_ = nullptr;
    child->release();
    ++gSceneRevision;
    ++gTreeRevision;
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (!child) {
        log("Node::removeChildByTag: no child with tag %d", tag);
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // Goes through the parent's virtual removeChild, so a parent that overrides it takes part.
    // Without a parent nothing happens.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Bounded so that hooks re-adding children cannot spin forever.
    size_t budget = children_.size() * 2 + 16;
    while (!children_.empty() && budget-- > 0) removeChild(children_.back(), cleanup);
}

Node* Node::getChildByTag(int tag) const {
    // Untagged nodes carry kInvalidTag, so a search for it would return an arbitrary untagged
    // child.
    if (tag == kInvalidTag) return nullptr;
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

// Climbs to the root of the tree; the result is null when that root is not a Scene, as in a
// subtree not yet attached.
Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// With a parent, even an unchanged z has an effect: reorderChild gives the node a new arrival
// number and so puts it behind its equal-z siblings. Without one the value is just stored, for
// addChild(child) to use later.
void Node::setLocalZOrder(int z) {
    if (parent_)
        parent_->reorderChild(this, z);
    else
        localZOrder_ = z;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) {
        log("Node::reorderChild: the node is not a child; ignored");
        return;
    }
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = ++gNextArrival;
    // The list itself stays in its old order until sortAllChildren runs, so getChildren may show
    // the old order for a while.
    childrenNeedSort_ = true;
    ++gSceneRevision;
    ++gTreeRevision;
}

void Node::sortAllChildren() {
    if (!childrenNeedSort_) return;
    childrenNeedSort_ = false;
    // Arrival numbers are unique, so (z, arrival) is a strict order and any
    // sort keeps insertion order among equal z. Usually the list is sorted
    // already, or a few children at its end are out of place: one pass, or a
    // few insertions. Otherwise an in-place O(n log n) sort: no allocation,
    // and no quadratic worst case when many siblings share a few z-orders.
    auto before = [](const Node* a, const Node* b) { return drawsBefore(a, b, a->orderOfArrival_, b->orderOfArrival_); };
    auto sortedEnd = std::is_sorted_until(children_.begin(), children_.end(), before);
    if (sortedEnd == children_.end()) return;
    constexpr std::ptrdiff_t kFewOutOfPlace = 8;
    if (children_.end() - sortedEnd <= kFewOutOfPlace) {
        // Everything before it is sorted at each step. With z-orders 0, 0, 5, 1 the sorted part
        // ends at the 1; upper_bound finds the slot of the 5, which shifts right, giving 0, 0, 1,
        // 5.
        for (auto it = sortedEnd; it != children_.end(); ++it) {
            Node* item = *it;
            auto at = std::upper_bound(children_.begin(), it, item, before);
            std::move_backward(at, it, it + 1);
            *at = item;
        }
        return;
    }
    std::sort(children_.begin(), children_.end(), before);
}

// --- life cycle

void Node::onEnter() {
    transitionFinished_ = false;
    // Set before the children are entered, so that a child added by one of their hooks is entered
    // by addChild; the check for running_ in the loop below then keeps a node from being entered
    // twice.
    running_ = true;
    resume();
    // A copy, because an onEnter may add or remove siblings.
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (const RefPtr<Node>& child : snapshot)
        if (child->parent_ == this && running_ && !child->running_) child->onEnter();
}

// The flag is set before the children are told, so a child added during this walk gets both hooks
// from addChild. Children that are not running are passed over.
void Node::onEnterTransitionDidFinish() {
    transitionFinished_ = true;
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (const RefPtr<Node>& child : snapshot)
        if (child->parent_ == this && child->running_) child->onEnterTransitionDidFinish();
}

// Changes no state of its own: the node stays running, with its actions and timers live, until
// onExit.
void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (const RefPtr<Node>& child : snapshot)
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    // Children leave first, so a parent's exit code still sees a consistent tree.
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (const RefPtr<Node>& child : snapshot)
        if (child->parent_ == this && child->running_) child->onExit();
    // Runs after the children's exits, so this node still counts as running while they leave.
    pause();
    running_ = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    // Walks the live list by index and reads its size anew each round, so a change to the list
    // cannot leave an invalid iterator.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->cleanup();
}

// --- transforms

const AffineTransform& Node::getNodeToParentTransform() const {
    // The cached value holds until a setter calls markTransformDirty or insertChild marks the
    // node.
    if (!transformDirty_) return transform_;
    float x = position_.x, y = position_.y;
    Vec2 anchor = getAnchorPointInPoints();
    // Adding the anchor cancels the shift taken off below, so the position places the lower-left
    // corner of an unscaled, unrotated node. For size 100 x 50, anchor (0.5, 0.5) and position
    // (10, 10), x becomes 60 and tx is 60 - 50 = 10. Scaling and rotation still pivot on the
    // anchor.
    if (ignoreAnchorForPosition_) {
        x += anchor.x;
        y += anchor.y;
    }
    // Clockwise-positive degrees in a y-up space.
    float radians = degreesToRadians(rotationDegrees_);
    float c = 1, s = 0;
    // Unrotated nodes skip the trigonometry and keep an exact 1 and 0.
    if (rotationDegrees_ != 0) {
        c = std::cos(radians);
        s = std::sin(radians);
    }
    AffineTransform t;
    // A point maps to (a * x + c * y + tx, b * x + d * y + ty). At 90 degrees and scale 1, a = 0
    // and b = -1, so (1, 0) turns to (0, -1): right becomes down, which is clockwise with y up.
    t.a = c * scaleX_;
    t.b = -s * scaleX_;
    t.c = s * scaleY_;
    t.d = c * scaleY_;
    // The translation is chosen so that the anchor point lands exactly on the position, whatever
    // the scale and rotation.
    t.tx = x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = y - (t.b * anchor.x + t.d * anchor.y);
    transform_ = t;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor's transform is put in front, so a point passes through this node's own
    // transform first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // The offset is taken off after the conversion, in this node's own units;
    // convertToWorldSpaceAR adds it before converting, which makes the two inverse to each other.
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const {
    // A 100 x 50 node with anchor (0.5, 0.5) at (200, 100), unscaled and unrotated, covers x from
    // 150 to 250 and y from 75 to 125. Children reaching outside the content size are not counted.
    return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- actions

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action ignored");
        return nullptr;
    }
    // The last argument adds the action paused when this node is not running; the resume in
    // onEnter then starts it.
    actionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { actionManager()->removeAllActionsFromTarget(this); }

// Unlike the calls by tag, this passes no target, so nothing here checks that the action belongs
// to this node.
void Node::stopAction(Action* action) { actionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { actionManager()->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) { actionManager()->removeAllActionsByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return actionManager()->getActionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const { return actionManager()->getNumberOfRunningActionsInTarget(this); }

// --- timers

void Node::scheduleUpdate() {
    // The lambda calls the virtual update, so a subclass just overrides that. It holds no
    // reference to the node; the destructor removes the entry.
    scheduler()->scheduleUpdate(this, 0, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { scheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(const TimerCallback& callback, float intervalSeconds, const std::string& key) {
    schedule(callback, intervalSeconds, kRepeatForever, 0, key);
}

void Node::schedule(const TimerCallback& callback, float intervalSeconds, unsigned repeat, float delaySeconds,
                    const std::string& key) {
    // As with actions, a timer set on a node that is not running waits, paused, for onEnter.
    scheduler()->schedule(callback, this, intervalSeconds, repeat, delaySeconds, !running_, key);
}

void Node::scheduleOnce(const TimerCallback& callback, float delaySeconds, const std::string& key) {
    // Interval 0 with repeat 0 means one run, with no extra ones, once the delay has passed.
    schedule(callback, 0, 0, delaySeconds, key);
}

void Node::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return scheduler()->isScheduled(key, this); }

void Node::unscheduleAllCallbacks() { scheduler()->unscheduleAllForTarget(this); }

// Touches this node's own entries and not the children's; in onEnter and onExit each child does
// this for itself.
void Node::pause() {
    Director* director = Director::peekInstance();
    if (!director) return;
    if (Scheduler* s = director->getScheduler()) s->pauseTarget(this);
    if (ActionManager* am = director->getActionManager()) am->pauseTarget(this);
}

void Node::resume() {
    Director* director = Director::peekInstance();
    if (!director) return;
    if (Scheduler* s = director->getScheduler()) s->resumeTarget(this);
    if (ActionManager* am = director->getActionManager()) am->resumeTarget(this);
}

// --- drawing

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // A hidden node hides its whole subtree, and its pending sort waits until it is visited while
    // visible.
    if (!visible_) return;
    sortAllChildren();
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    // The overlay is opened outside the group and closed after it, so the begin and end calls nest
    // when a node is both.
    if (overlay_) renderer.beginOverlay();
    if (drawGroup_) renderer.beginDrawGroup();
    size_t i = 0;
    // Children with negative z draw behind this node, the rest in front: z-orders -1, 0, 2 give
    // the -1 child, the node itself, then 0 and 2. Stopping at the first z that is not negative
    // relies on the sort above.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world);
    if (drawGroup_) renderer.endDrawGroup();
    if (overlay_) renderer.endOverlay();
}

void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace eng
