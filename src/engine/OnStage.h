#pragma once
// The layer of type T on stage: the running scene itself (a layer can run
// as its own scene, as the splash's fade into the language screen has it)
// or one of the running scene's children; nullptr when another screen runs.

#include "engine/Director.h"
#include "engine/Node.h"

namespace qe {

template <typename T>
T* onStage() {
    Node* running = Director::inst()->runningScene();
    if (!running) return nullptr;
    if (auto* layer = dynamic_cast<T*>(running)) return layer;
    for (const auto& child : running->children())
        if (auto* layer = dynamic_cast<T*>(child.get())) return layer;
    return nullptr;
}

}  // namespace qe
