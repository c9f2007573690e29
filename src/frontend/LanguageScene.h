#pragma once
// The language choice at every start: seven flags. The choice loads the
// text table, re-reads the achievement texts and opens the main menu.

#include "engine/Layer.h"
#include "engine/Menu.h"

namespace qov {

class LanguageScene : public qe::Layer {
public:
    // The splash fades straight into this layer, so there is no scene().
    static LanguageScene* node();
    bool init() override;

    void setEnglish(qe::Node* sender);
    void setFrench(qe::Node* sender);
    void setItalian(qe::Node* sender);
    void setGerman(qe::Node* sender);
    void setSpanish(qe::Node* sender);
    void setKorean(qe::Node* sender);
    void setChinese(qe::Node* sender);

    // Fills the text table from a language file ("GameText_xx.txt") and
    // re-reads the achievement texts: what a flag does before the menu.
    static void loadLanguage(const char* languageFile);
    // A language chosen before the run (the command line): loaded now, and
    // the splash then goes straight to the main menu. Not stored.
    static void chooseBeforeStart(const char* languageFile);
    static bool chosenBeforeStart() { return s_bChosenBeforeStart; }

    qe::Size m_sWinSize;
    qe::MenuItemImage* m_pEnglishItem = nullptr;
    qe::MenuItemImage* m_pFrenchItem = nullptr;
    qe::MenuItemImage* m_pItalianItem = nullptr;
    qe::MenuItemImage* m_pGermanItem = nullptr;
    qe::MenuItemImage* m_pSpanishItem = nullptr;
    qe::MenuItemImage* m_pKoreanItem = nullptr;
    qe::MenuItemImage* m_pChineseItem = nullptr;

private:
    void chooseLanguage(const char* languageFile);
    static bool s_bChosenBeforeStart;
};

}  // namespace qov
