#pragma once
// Scenes reachable by name from the command line (--scene NAME), for tests,
// screenshots and benchmarks. Each screen registers itself from its own
// source file with a static SceneRegistration.

#include <functional>
#include <string>
#include <vector>

namespace qe {
class Node;
}

namespace app {

using SceneFactory = std::function<qe::Node*()>;

// Registers `factory` under `name`; a later registration of the same name
// replaces the earlier one.
void registerScene(const std::string& name, SceneFactory factory);
// A new scene, or nullptr when no scene has that name.
qe::Node* makeScene(const std::string& name);
bool hasScene(const std::string& name);
std::vector<std::string> sceneNames();

struct SceneRegistration {
    SceneRegistration(const char* name, SceneFactory factory) { registerScene(name, std::move(factory)); }
};

}  // namespace app
