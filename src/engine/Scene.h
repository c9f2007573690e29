#pragma once
// The root of what the director shows: a node the size of the window, its
// anchor in the middle, placed by its corner.

#include "engine/Node.h"

namespace qe {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace qe
