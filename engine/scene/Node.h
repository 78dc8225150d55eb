#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Action;
class Renderer;
class Scene;
class Touch;

// A node of the scene graph. Position is where the anchor point sits in the
// parent's space; the child space has its origin at the parent's lower-left
// content corner. Rotation is in degrees, clockwise positive.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init();

    // --- geometry
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    // Anchor in points: anchorPoint * contentSize.
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // Uniform scale; meaningful only when x and y agree (returns x).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float angleDegrees);
    float getRotation() const { return rotationDegrees_; }
    // When true, the anchor is also the origin of the child space (scenes, layers).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

    // --- appearance
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    // Visible, and so is every ancestor.
    bool isEffectivelyVisible() const;
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    // Not a child: a log line and nothing else. Cleanup stops the child's actions
    // and timers (recursively).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // In (z-order, insertion order) once sorted; sorting happens before a walk.
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    Scene* getScene() const;
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void reorderChild(Node* child, int localZOrder);
    void sortAllChildren();
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // --- life cycle; overrides must call the base version. The base onEnter
    // marks this node running (and resumes its actions and timers) and then
    // enters the children; the base onExit exits the children first, then
    // pauses this node. A child added to a running parent is entered at once.
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and timers of this node and its children.
    virtual void cleanup();

    // --- transforms
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point instead of the lower-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // --- actions (through the director's action manager)
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- timers (through the director's scheduler)
    // Calls update(dt) once per frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    using TimerCallback = std::function<void(float dt)>;
    // interval 0: every frame. repeat: extra runs after the first (kRepeatForever).
    void schedule(const TimerCallback& callback, float intervalSeconds, const std::string& key);
    void schedule(const TimerCallback& callback, float intervalSeconds, unsigned repeat,
                  float delaySeconds, const std::string& key);
    void scheduleOnce(const TimerCallback& callback, float delaySeconds, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pauses / resumes this node's actions and timers (not its children's).
    virtual void pause();
    virtual void resume();

    // --- drawing
    // Walks the subtree in draw order. parentTransform maps the parent's space
    // to the world.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);
    // Draws this node alone; worldTransform maps its content space to the world.
    virtual void draw(Renderer& renderer, const AffineTransform& worldTransform);
    // A number that grows whenever anything that could show on screen changed:
    // a transform, visibility, opacity, colour, a child added, removed or
    // re-ordered, a sprite's frame, a label's text. A window draws a frame
    // only when it moved. Nodes that draw state of their own call
    // markSceneChanged() when that state changes.
    static unsigned long sceneRevision();
    static void markSceneChanged();
    // Grows only when the tree's shape or draw order changed: a child added,
    // removed or re-ordered anywhere. What is ordered by the tree (the touch
    // dispatch) keys its cache on it.
    static unsigned long treeRevision();
    // A draw group draws the overlay nodes of its subtree (each with its own
    // subtree) after everything else in it, both in tree order; an overlay
    // node outside any group draws in place, and in groups within groups the
    // outermost one decides. Nothing else changes: an overlay node still
    // moves, turns, hides and fades with its parent. For labels over pictures
    // of one sheet, so that each draws as one run instead of alternating.
    void setDrawGroup(bool group);
    bool isDrawGroup() const { return drawGroup_; }
    void setOverlay(bool overlay);
    bool isOverlay() const { return overlay_; }

protected:
    Node();
    ~Node() override;
    void markTransformDirty();

private:
    void detachChild(Node* child, bool cleanup);
    void insertChild(Node* child, int z);
    size_t indexOfChild(const Node* child) const;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotationDegrees_ = 0;
    bool ignoreAnchorForPosition_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    bool drawGroup_ = false;
    bool overlay_ = false;
    int localZOrder_ = 0;
    unsigned orderOfArrival_ = 0;  // insertion counter, the tie-breaker of equal z-orders
    int tag_ = kInvalidTag;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    bool childrenNeedSort_ = false;
    bool running_ = false;
    bool transitionFinished_ = false;
    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;
};

}  // namespace eng
