#pragma once
// The screen after a game: records the score in the local table, posts it
// to the leaderboard, reports progress, then shows the result: the title
// drops in, three result lines rise one after another and three buttons
// slide in (post the score, play again, back to the main menu).

#include "engine/BitmapLabel.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Scene.h"

namespace qov {

class GameOverScene : public qe::Layer {
public:
    // A new scene holding a game-over layer filled with the result.
    static qe::Scene* scene(unsigned long long score, unsigned long tags, unsigned int chain);
    static GameOverScene* node();
    bool init() override;

    // Records the result and builds the screen.
    void updateScore(unsigned long long score, unsigned long tags, unsigned int chain);

    // The slide sequence: each runs when the slide before it ends.
    void gameoverMoveDone();
    void killTextMoveDone();
    void tagTextMoveDone();
    void scoreTextMoveDone();

    // Buttons.
    void onFBPost(qe::Node* sender);
    void onQuitPressed(qe::Node* sender);
    void onRetryPressed(qe::Node* sender);
    // As the quit button: the main menu.
    bool keyBackClicked() override;

    // To the main menu.
    void gotoHighscores();
    // Stores the rating-prompt counters.
    static void syncDefaults();

    qe::Size m_sWinSize;
    unsigned long long m_ullScore = 0;
    unsigned int m_uTags = 0;
    unsigned int m_uChain = 0;
    qe::BitmapLabel* m_pTagsLabel = nullptr;
    qe::BitmapLabel* m_pChainLabel = nullptr;
    qe::BitmapLabel* m_pScoreLabel = nullptr;
    qe::BitmapLabel* m_pNewHighLabel = nullptr;  // only when the score entered the table
    qe::MenuItemImage* m_pPostButton = nullptr;
    qe::MenuItemImage* m_pQuitButton = nullptr;
    qe::MenuItemImage* m_pRetryButton = nullptr;
    qe::BitmapLabel* m_pPostLabel = nullptr;
    qe::BitmapLabel* m_pQuitLabel = nullptr;
    qe::BitmapLabel* m_pRetryLabel = nullptr;

private:
    qe::BitmapLabel* m_pTitleLabel = nullptr;
};

}  // namespace qov
