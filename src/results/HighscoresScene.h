#pragma once
// The five best scores, best first, with the latest score highlighted when
// it is among them. A touch anywhere goes back to the main menu.

#include "engine/Layer.h"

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
};
