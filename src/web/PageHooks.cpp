// What the page (and the browser test driving it) may ask the game.

#include <emscripten.h>

#include <string>
#include <typeinfo>

#include "engine/Director.h"
#include "engine/Node.h"

// The classes of the scene on screen and of its children, as the compiler
// names them ("N2qe5SceneE 13MainMenuScene"; a transition while one runs),
// or "" before the first scene.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quovana_scene_name() {
    static std::string s_name;
    s_name.clear();
    if (qe::Node* scene = qe::Director::inst()->runningScene()) {
        s_name = typeid(*scene).name();
        for (const auto& child : scene->children()) s_name += std::string(" ") + typeid(*child).name();
    }
    return s_name.c_str();
}
