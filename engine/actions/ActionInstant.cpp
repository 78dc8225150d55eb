/*
 * Carries out one-shot effects on a node: changing its visibility, removing it, or calling a
 * function. ActionInstant::step calls update once per start, and the work is done there on
 * target_.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"

namespace eng {

namespace {
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}
}  // namespace

Show* Show::create() { return autoreleased(new Show()); }
Show* Show::clone() const { return create(); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }
Hide* Hide::clone() const { return create(); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    return autoreleased(a);
}
RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }
void RemoveSelf::update(float) {
    if (!target_) return;
    // The parent may hold the last reference to the node, so this one keeps it alive until the
    // removal has returned.
    RefPtr<Node> keep(target_);
    target_->removeFromParentAndCleanup(cleanup_);
}

CallFunc* CallFunc::create(const std::function<void()>& function) {
    auto* a = new CallFunc();
    a->function_ = function;
    return autoreleased(a);
}
CallFunc* CallFunc::clone() const { return create(function_); }
void CallFunc::update(float) {
    // Calling an empty std::function would throw.
    if (!function_) return;
    // Both stay alive through the call, whatever it removes or stops.
    RefPtr<Node> keepTarget(target_);
    RefPtr<CallFunc> keepSelf(this);
    function_();
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& function) {
    auto* a = new CallFuncN();
    a->function_ = function;
    return autoreleased(a);
}
CallFuncN* CallFuncN::clone() const { return create(function_); }
void CallFuncN::update(float) {
    if (!function_) return;
    RefPtr<Node> keepTarget(target_);
    // function_ is a member, so destroying this action during the call would destroy the function
    // while it runs. A null target_ is not filtered out; the function then receives null.
    RefPtr<CallFuncN> keepSelf(this);
    function_(target_);
}

}  // namespace eng
