#pragma once
#include <functional>

#include "engine/actions/Action.h"

namespace eng {

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    void update(float t) override;
};

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;

protected:
    bool cleanup_ = true;
};

// Calls a function once. The target is retained while the call runs, so the
// function may remove its own node.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& function);
    CallFunc* clone() const override;
    void update(float t) override;

protected:
    std::function<void()> function_;
};

// Calls a function with the target node as the sender.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(const std::function<void(Node* sender)>& function);
    CallFuncN* clone() const override;
    void update(float t) override;

protected:
    std::function<void(Node*)> function_;
};

}  // namespace eng
