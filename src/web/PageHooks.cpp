// What the page (and the browser test driving it) may ask the game.

#include <emscripten.h>

#include <string>
#include <typeinfo>

#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/StoredSettings.h"

namespace {

void addVisibleTexts(const qe::Node& node, std::string& out) {
    if (!node.isVisible()) return;
    if (const auto* label = dynamic_cast<const qe::BitmapLabel*>(&node)) out += label->string() + "\n";
    for (const auto& child : node.children()) addVisibleTexts(*child, out);
}

}  // namespace

// The classes of the scene on screen and of its children, as the compiler
// names them ("N2qe5SceneE 13MainMenuScene"; a transition while one runs),
// or "" before the first scene.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quovana_scene_name() {
    static std::string s_name;
    s_name.clear();
    if (qe::Node* scene = qe::Director::inst()->runningScene()) {
        s_name = typeid(*scene).name();
        for (const auto& child : scene->children()) {
            const qe::Node& node = *child;
            s_name += std::string(" ") + typeid(node).name();
        }
    }
    return s_name.c_str();
}

// The texts of the labels on screen, one a line, in the order of the scene
// graph (hidden branches left out): what a player can read there.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quovana_stage_texts() {
    static std::string s_texts;
    s_texts.clear();
    if (qe::Node* scene = qe::Director::inst()->runningScene()) addVisibleTexts(*scene, s_texts);
    return s_texts.c_str();
}

// The page cannot keep the data folder in the browser's storage (why:
// "this browser's storage for this site is full", ...): the main menu says
// so from now on.
extern "C" EMSCRIPTEN_KEEPALIVE void quovana_storage_not_kept(const char* why) {
    qe::StoredSettings::inst()->setNotKeptReason(why);
}

// The tab is hidden or closing (closing it is how people quit a game in a
// browser): the settings are saved now, a volume just chosen among them.
extern "C" EMSCRIPTEN_KEEPALIVE void quovana_page_hidden() { qe::StoredSettings::inst()->flush(); }
