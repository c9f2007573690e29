#pragma once
// Between the front end and every game: loads the game's textures one after
// another without blocking, registers the sprite sheets, preloads the
// game's sound effects, then starts the game scene.

#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Texture2D.h"

namespace qov {

class LoadingScene : public qe::Layer {
public:
    static qe::Scene* scene();
    static LoadingScene* node();
    bool init() override;
    void onEnter() override;
    void cleanup() override;

    // The completion of one asynchronous texture load.
    void imageDidLoad(qe::Texture2D* sender);
    // Preloads the sound effects and starts the game.
    void loadSounds();

    // In load order.
    static const std::vector<std::string>& textureNames();
    static const std::vector<std::string>& soundNames();
    // The sheet description looked for beside a texture: its name with the
    // extension replaced by ".plist".
    static std::string sheetNameFor(const std::string& textureName);

    std::vector<std::string> m_pImageNames;
    int m_iLoadIndex = 0;

private:
    void loadNextImage();
    bool m_bStarted = false;  // the first load is started once, on the first entrance
};

}  // namespace qov
