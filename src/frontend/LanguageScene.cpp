/*
 * Lays out seven flag buttons and turns a tap on one into a loaded text table, a sound and a
 * change to the main menu. Each flag's handler passes its file name to chooseLanguage, which
 * relies on loadLanguage for the actual work. chooseBeforeStart uses the same loadLanguage without
 * sound or scene change and sets a static flag instead, which can be read before any layer of this
 * class exists.
 */
#include "frontend/LanguageScene.h"

#include <string>

#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "frontend/MainMenuScene.h"
#include "frontend/MenuEvents.h"
#include "frontend/ScreenFlow.h"
#include "frontend/ScreenParts.h"
#include "replay/ReplayRecorder.h"
#include "text/GameText.h"

namespace qov {

bool LanguageScene::s_bChosenBeforeStart = false;

LanguageScene* LanguageScene::node() { return qe::createAutoreleased(&LanguageScene::init); }

bool LanguageScene::init() {
    qe::log("LanguageScene::init()");
    if (!qe::Layer::init()) return false;
    m_sWinSize = qe::Director::inst()->winSize();
    const float w = m_sWinSize.width;
    setTouchEnabled(true);
    screen::addBackground(this);

    // Each flag is one picture, held or not.
    auto flag = [this](const char* image, qe::Point position, void (LanguageScene::*handler)(qe::Node*)) {
        // The same picture serves as normal and pressed image. The lambda binds the member
        // function to this layer, so one helper builds all seven flags.
        qe::MenuItemImage* item =
            qe::MenuItemImage::create(image, image, [this, handler](qe::Node* sender) { (this->*handler)(sender); });
        if (item) item->setPosition(position);
        return item;
    };
    // Three columns, 75 points in from each side and the middle, on rows 105 points apart (265,
    // 160, 55), with German alone in the middle row. In a window 320 wide the columns stand at 75,
    // 160 and 245.
    m_pEnglishItem = flag("Flag_British.png", {75.0f, 265.0f}, &LanguageScene::setEnglish);
    m_pFrenchItem = flag("Flag_French.png", {w * 0.5f, 265.0f}, &LanguageScene::setFrench);
    m_pItalianItem = flag("Flag_Italian.png", {w - 75.0f, 265.0f}, &LanguageScene::setItalian);
    m_pGermanItem = flag("Flag_German.png", {w * 0.5f, 160.0f}, &LanguageScene::setGerman);
    m_pSpanishItem = flag("Flag_Spanish.png", {75.0f, 55.0f}, &LanguageScene::setSpanish);
    m_pKoreanItem = flag("Flag_Korean.png", {w * 0.5f, 55.0f}, &LanguageScene::setKorean);
    m_pChineseItem = flag("Flag_China.png", {w - 75.0f, 55.0f}, &LanguageScene::setChinese);

    qe::Menu* menu = qe::Menu::create(
        {m_pEnglishItem, m_pFrenchItem, m_pItalianItem, m_pGermanItem, m_pSpanishItem, m_pKoreanItem, m_pChineseItem});
    // At the origin, so that the flags' positions count as window positions.
    menu->setPosition(0, 0);
    addChild(menu);
    qe::log("PTM: %f", screen::kLoggedPTMRatio);
    qe::log("Leaving LanguageScene::init()");
    return true;
}

void LanguageScene::loadLanguage(const char* languageFile) {
    // A missing file leaves the texts empty; the game goes on regardless.
    GameText::sharedManager()->readLanguageFile(languageFile);
    // Told only after the table has been read, so that a listener fetching texts now gets the new
    // language.
    qov::tellMenuEvent(qov::MenuEvent::LanguageLoaded);
    // "GameText_xx.txt": games from now on are recorded as played in xx.
    const std::string name = languageFile ? languageFile : "";
    // 13 is the 9 characters of "GameText_" plus the 4 of ".txt". "GameText_en.txt" has 15, so
    // substr(9, 2) gives "en"; "GameText_.txt" has exactly 13 and no code, and leaves the
    // recorder's language as it was.
    if (name.size() > 13 && name.rfind("GameText_", 0) == 0)
        replay::ReplayRecorder::inst().setLanguage(name.substr(9, name.size() - 13));
}

void LanguageScene::chooseBeforeStart(const char* languageFile) {
    loadLanguage(languageFile);
    s_bChosenBeforeStart = true;
}

void LanguageScene::chooseLanguage(const char* languageFile) {
    loadLanguage(languageFile);
    qe::AudioPlayer::inst()->playEffect("QOV_MENU_ENDLESSMODE.ogg");
    qe::Director::inst()->replaceScene(MainMenuScene::scene());
}

void LanguageScene::setEnglish(qe::Node*) { chooseLanguage("GameText_en.txt"); }
void LanguageScene::setFrench(qe::Node*) { chooseLanguage("GameText_fr.txt"); }
void LanguageScene::setItalian(qe::Node*) { chooseLanguage("GameText_it.txt"); }
// German, Spanish and Chinese use ge, sp and ch, not the ISO codes de, es and zh. The letters are
// part of the file name and also become the recorder's language, so renaming a file changes both.
void LanguageScene::setGerman(qe::Node*) { chooseLanguage("GameText_ge.txt"); }
void LanguageScene::setSpanish(qe::Node*) { chooseLanguage("GameText_sp.txt"); }
void LanguageScene::setKorean(qe::Node*) { chooseLanguage("GameText_ko.txt"); }
void LanguageScene::setChinese(qe::Node*) { chooseLanguage("GameText_ch.txt"); }

namespace {
// The layer has no scene of its own to offer, so one is wrapped around it here.
const qov::ScreenRegistration kLanguageReg("language", [] {
    qe::Scene* scene = qe::Scene::create();
    scene->addChild(LanguageScene::node());
    return static_cast<qe::Node*>(scene);
});
}  // namespace

}  // namespace qov
