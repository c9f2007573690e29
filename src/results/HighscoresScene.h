#pragma once
// The five best scores, best first, with the latest score highlighted when
// it is among them, and a replay mark beside each row whose game was kept.
// A touch anywhere else goes back to the main menu.

#include <string>

#include "engine/Layer.h"
#include "engine/Scene.h"

namespace qe {
class MenuItem;
}

namespace qov {

class HighscoresScene : public qe::Layer {
public:
    // `latest` 0 highlights nothing (the main menu opens it that way).
    static qe::Scene* scene(unsigned long long latest);
    static HighscoresScene* node();
    bool init() override;

    // Adds the rows of the table.
    void latestScore(unsigned long long latest);

    void touchesBegan(const qe::TouchSet& touches) override;
    // As a touch: back to the main menu.
    bool keyBackClicked() override;
    // The small mark beside a row whose game has a replay: choosing it plays that game back.
    static qe::MenuItem* makeReplayMark(const std::string& path);
};

}  // namespace qov
