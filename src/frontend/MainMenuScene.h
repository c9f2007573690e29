#pragma once
// The hub of the front end: the title, four text buttons (start, options,
// high scores, credits) and the leaderboard dashboard button, brought in one
// after another, and the menu music.

#include "engine/BitmapLabel.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Scene.h"

namespace qov {

class MainMenuScene : public qe::Layer {
public:
    static qe::Scene* scene();
    static MainMenuScene* node();
    bool init() override;

    // Handlers of the five buttons.
    void startGame(qe::Node* sender);
    void showOptions(qe::Node* sender);
    void showHighscores(qe::Node* sender);
    void showCredits(qe::Node* sender);
    void showOF(qe::Node* sender);

    // The entrance chain: each runs when the slide before it ends.
    void logoMoveDone();
    void startMoveDone();
    void optionsMoveDone();
    void creditsMoveDone();
    void highscoresMoveDone();
    void ofMoveDone();

    qe::Size m_sWinSize;
    qe::MenuItemImage* m_pStartItem = nullptr;
    qe::MenuItemImage* m_pOptionsItem = nullptr;
    qe::MenuItemImage* m_pCreditsItem = nullptr;
    qe::MenuItemImage* m_pHighscoresItem = nullptr;
    qe::MenuItemImage* m_pOpenFeintItem = nullptr;
    qe::BitmapLabel* m_pStartLabel = nullptr;
    qe::BitmapLabel* m_pOptionsLabel = nullptr;
    qe::BitmapLabel* m_pCreditsLabel = nullptr;
    qe::BitmapLabel* m_pHighscoresLabel = nullptr;
};

}  // namespace qov
