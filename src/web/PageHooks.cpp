// What the page (and the browser test driving it) may ask the game.

#include <emscripten.h>

#include <string>
#include <typeinfo>

#include "engine/Director.h"
#include "engine/Node.h"

// The class of the scene on screen ("13MainMenuScene"; a transition's own
// class while one runs), or "" before the first scene.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quovana_scene_name() {
    static std::string s_name;
    qe::Node* scene = qe::Director::inst()->runningScene();
    s_name = scene ? typeid(*scene).name() : "";
    return s_name.c_str();
}
