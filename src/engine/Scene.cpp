/*
 * Makes autoreleased scene nodes, sized from the director during init.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace qe {

Scene* Scene::create() {
    auto* scene = new Scene();
    scene->init();
    scene->autorelease();
    return scene;
}

// With a 480 x 320 winSize the anchor lies at (240, 160).
bool Scene::init() {
    setContentSize(Director::inst()->winSize());
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
    return true;
}

}  // namespace qe
