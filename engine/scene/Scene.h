#pragma once
#include "engine/scene/Node.h"

namespace eng {

// The root of one screen; its content size is the design size.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace eng
