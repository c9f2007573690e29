/*
 * Drives the options screen and its sliders with simulated touches on a headless stage and checks
 * where a volume ends up. A volume starts as stored text, is copied into the global settings,
 * places the thumb when the screen opens, and goes back to the global, the audio player and the
 * store when the finger lifts. It reaches the disk later, when the player leaves the screen. The
 * last tests build a slider or thumb without the options screen. Settings, player and store are
 * shared by the whole process, so the fixture saves and resets them around each test.
 */
#include <gtest/gtest.h>

#include "config/GameGlobal.h"
#include "config/StoredTuning.h"
#include "engine/AudioPlayer.h"
#include "engine/Scene.h"
#include "frontend/MainMenuScene.h"
#include "frontend/OptionsScene.h"
#include "frontend/ScreenTestKit.h"
#include "frontend/Slider.h"
#include "frontend/SliderThumb.h"
#include "frontend/SliderTouchLogic.h"
#include "frontend/TutorialScene.h"
#include "support/HostileEntries.h"

using namespace qov;

namespace {

struct OptionsTest : ::testing::Test {
    // Members are destroyed in reverse order, so the service is uninstalled and the search paths
    // come back while the stage still exists.
    qt::HeadlessStage stage;
    st::FixtureAssets assets{st::FixtureAssets::Search::Only};
    st::RecordingService service;
    GameGlobal& global = GameGlobal::inst();
    // Copied during construction, before a test can change the shared globals; TearDown writes
    // these values back.
    float savedMusic = global.BGMVolume.m_fValue;
    float savedEffects = global.SFXVolume.m_fValue;
    qe::AudioPlayer* audio = qe::AudioPlayer::inst();
    qe::StoredSettings* store = nullptr;

    void SetUp() override {
        // Must come before a test reads the store: the checks that a key is absent would fail on a
        // volume left by an earlier test.
        st::freshStore();
        store = qe::StoredSettings::inst();
        assets.menuPictures();
        assets.image("slidergroove.png", 220, 10);
        assets.image("sliderthumb.png", 20, 20);
        assets.image("sliderthumbsel.png", 20, 20, {255, 255, 255, 255});
        for (int k = 1; k <= 3; ++k) assets.image("TUTORIAL_GRAPHIC_3_" + std::to_string(k) + ".png", 480, 320);
    }
    void TearDown() override {
        global.BGMVolume.m_fValue = savedMusic;
        global.SFXVolume.m_fValue = savedEffects;
        audio->setEffectsVolume(1.0f);
        audio->setBackgroundMusicVolume(1.0f);
    }

    // The options screen with everything slid into place.
    OptionsScene* open() {
        st::show(stage, OptionsScene::scene());
        // Two seconds at 60 frames each, enough for the slides to finish. Touching earlier would
        // miss, since the items start off the window.
        stage.frames(60 * 2);
        return st::onStage<OptionsScene>();
    }
    // Where a thumb is on the window.
    static qe::Point thumbOnWindow(Slider* slider) {
        // A thumb's position is relative to its parent, so the parent does the conversion. With
        // the slider at (240, 140), a thumb at (-30, 0) is at (210, 140) on the window.
        return slider->thumb()->parent()->convertToWorldSpace(slider->thumb()->position());
    }
};

// The thumb travels from -100 to 100, so x = value * 200 - 100: 0.35 gives -30 and 1.0 gives 100.
TEST_F(OptionsTest, AStoredVolumeOfThirtyFiveHundredthsPutsTheThumbAtMinusThirty) {
    store->setStringForKey("SFXVol", "0.350000");
    store->setStringForKey("BGMVol", "1.000000");
    applyStoredSettings(global);  // as the start-up does
    OptionsScene* options = open();
    ASSERT_TRUE(options && options->m_pEffectsSlider && options->m_pMusicSlider);
    EXPECT_FLOAT_EQ(options->m_pEffectsSlider->thumb()->position().x, -30.0f);
    EXPECT_FLOAT_EQ(options->m_pMusicSlider->thumb()->position().x, 100.0f);
    EXPECT_FLOAT_EQ(options->m_pEffectsSlider->value(), 0.35f);
}

TEST_F(OptionsTest, EverythingSlidesIntoPlace) {
    st::show(stage, OptionsScene::scene());
    OptionsScene* options = st::onStage<OptionsScene>();
    ASSERT_TRUE(options && options->m_pBackItem && options->m_pTutorialItem);
    // Only the one frame run by show has passed, so these are still the starting places outside
    // the 480 x 320 window.
    EXPECT_EQ(options->m_pMusicSlider->position(), qe::Point(280, -140));
    EXPECT_EQ(options->m_pEffectsSlider->position(), qe::Point(280, -180));
    EXPECT_EQ(options->m_pBackItem->position(), qe::Point(-80, 40));
    EXPECT_EQ(options->m_pTutorialItem->position(), qe::Point(-292, 40));
    // Counted after opening, so sounds asked for up to now don't enter the difference below.
    const int plays = audio->effectPlayCount();
    stage.frames(60 * 2);
    EXPECT_EQ(options->m_pMusicSlider->position(), qe::Point(240, 180));
    EXPECT_EQ(options->m_pEffectsSlider->position(), qe::Point(240, 140));
    EXPECT_EQ(options->m_pBackItem->position(), qe::Point(320, 40));
    EXPECT_EQ(options->m_pTutorialItem->position(), qe::Point(160, 40));
    EXPECT_EQ(audio->effectPlayCount() - plays, 4);  // one per slide after the title's
}

TEST_F(OptionsTest, TheGrooveAwayFromTheThumbIsNotTaken) {
    // Set in the global and not in the store, so finding the key later would prove that the touch
    // wrote it.
    global.SFXVolume.m_fValue = 0.35f;
    OptionsScene* options = open();
    const int plays = audio->effectPlayCount();
    st::Finger finger;
    finger.down({300, 140});  // on the groove, 60 points right of the thumb
    finger.move({320, 140});
    finger.up();
    EXPECT_FLOAT_EQ(options->m_pEffectsSlider->thumb()->position().x, -30.0f);
    EXPECT_FALSE(store->hasKey("SFXVol"));
    EXPECT_EQ(audio->effectPlayCount(), plays);
}

TEST_F(OptionsTest, TheThumbJumpsToTheFingerAndReportsOnceOnRelease) {
    global.SFXVolume.m_fValue = 0.35f;
    OptionsScene* options = open();
    Slider* effects = options->m_pEffectsSlider;
    ASSERT_EQ(thumbOnWindow(effects), qe::Point(210, 140));
    const int plays = audio->effectPlayCount();

    st::Finger finger;
    finger.down({216, 145});
    // The finger's 216 minus the slider's 240 gives -24. The thumb centres on the finger at once,
    // and the 5 points of height are ignored.
    EXPECT_FLOAT_EQ(effects->thumb()->position().x, -24.0f);
    EXPECT_FLOAT_EQ(effects->thumb()->position().y, 0.0f);
    EXPECT_TRUE(effects->thumb()->isSelected());
    // Runs from 230 to 600 in steps of 37, well past the groove's right end at 340 on the window.
    for (float x = 230; x <= 600; x += 37) finger.move({x, 150});
    EXPECT_FLOAT_EQ(effects->thumb()->position().x, 100.0f);  // held at the right end
    // Nothing changes while the finger is down.
    EXPECT_FLOAT_EQ(global.SFXVolume.m_fValue, 0.35f);
    EXPECT_FALSE(store->hasKey("SFXVol"));
    EXPECT_EQ(audio->effectPlayCount(), plays);

    finger.up();
    EXPECT_FALSE(effects->thumb()->isSelected());
    // Compared exactly, not approximately: the held end must give a true 1.0, which is also what
    // the six-decimal text stores.
    EXPECT_EQ(global.SFXVolume.m_fValue, 1.0f);
    EXPECT_EQ(audio->effectsVolume(), 1.0f);
    EXPECT_EQ(store->getStringForKey("SFXVol"), "1.000000");
    EXPECT_EQ(audio->effectPlayCount() - plays, 1);  // the sample, once
    EXPECT_EQ(audio->lastEffectName(), "T1_Tag.ogg");
}

TEST_F(OptionsTest, PastTheLeftEndAndOffTheGrooveTheValueIsExactlyZero) {
    global.BGMVolume.m_fValue = 0.5f;
    OptionsScene* options = open();
    Slider* music = options->m_pMusicSlider;
    ASSERT_EQ(thumbOnWindow(music), qe::Point(240, 180));
    const int plays = audio->effectPlayCount();
    st::Finger finger;
    finger.down({240, 180});
    // The drag belongs to the thumb once it is taken, so leaving the groove sideways or upwards
    // doesn't drop it. The left end is at 140 on the window.
    finger.move({100, 240});  // past the end and well above the groove
    finger.move({-30, 300});
    finger.up();
    EXPECT_EQ(global.BGMVolume.m_fValue, 0.0f);
    EXPECT_EQ(audio->backgroundMusicVolume(), 0.0f);
    EXPECT_EQ(store->getStringForKey("BGMVol"), "0.000000");
    EXPECT_FALSE(store->hasKey("SFXVol"));
    EXPECT_EQ(audio->effectPlayCount(), plays);  // the music slider plays no sample

    // Read back at the next start, the stored text gives the same volume.
    store->flush();
    st::restartStore();
    // A value that differs from the stored one, so the zero below can only come from the file.
    global.BGMVolume.m_fValue = 0.7f;
    applyStoredSettings(global);
    EXPECT_EQ(global.BGMVolume.m_fValue, 0.0f);
}

TEST_F(OptionsTest, BackAndTutorialButtons) {
    open();
    qt::LogCapture log;
    // Made after open, so the sounds of the slides are not in the trail and the tap's own sound
    // comes first.
    st::SoundTrail back(log);
    st::tap({320, 40});
    ASSERT_FALSE(back.names().empty());
    EXPECT_EQ(back.names().front(), "QOV_MENU_BACK.ogg");
    stage.frames(1);
    EXPECT_TRUE(st::onStage<MainMenuScene>());

    // Set to 1 beforehand so the 0 checked at the end must come from the button. Type 0 makes the
    // tutorial return to the options.
    TutorialScene::SetTutorialType(1);
    open();
    // A new trail unloads the sounds again, so names already logged once can be logged anew.
    st::SoundTrail tutorial(log);
    st::tap({160, 40});
    EXPECT_EQ(tutorial.names(), std::vector<std::string>{"QOV_MENU_TUTORIAL.ogg"});
    stage.frames(1);
    EXPECT_TRUE(st::onStage<TutorialScene>());
    EXPECT_EQ(TutorialScene::TutorialType(), 0);
}

// A volume set here reaches the file when the player leaves the screen,
// by either button: not at the next game over, which a closed terminal or
// a crash may never reach.
TEST_F(OptionsTest, LeavingTheScreenFlushesAChangedVolume) {
    const struct {
        const char* label;
        qe::Point button;
    } ways[] = {{"back", {320, 40}}, {"tutorial", {160, 40}}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.label);
        // Each way out needs its own empty file, or the second round could pass on what the first
        // one flushed. The store pointer stays usable because the same object is reloaded.
        st::freshStore();
        global.BGMVolume.m_fValue = 0.5f;
        OptionsScene* options = open();
        st::Finger finger;
        finger.down(thumbOnWindow(options->m_pMusicSlider));
        finger.move({-30, 180});
        finger.up();
        // After the release the volume is in the store's memory but not yet in its file.
        EXPECT_EQ(qt::readWholeFile(store->filePath()).find("BGMVol"), std::string::npos) << "flushed before leaving";

        st::tap(way.button);
        stage.frames(2);
        st::restartStore();
        // The reload drops whatever was only in memory. The default text tells a missing key from
        // a stored zero.
        EXPECT_EQ(store->getStringForKey("BGMVol", "absent"), "0.000000");
    }
}

TEST_F(OptionsTest, LiveDraggingReportsEveryMove) {
    int reports = 0;
    float last = -1.0f;
    Slider* slider = Slider::create([&](qe::Node* sender) {
        ++reports;
        // The callback receives the thumb as sender, not the slider, hence the cast.
        last = static_cast<SliderThumb*>(sender)->value();
    });
    ASSERT_TRUE(slider);
    EXPECT_FALSE(slider->liveDragging());
    slider->setLiveDragging(true);
    slider->setPosition(240, 160);
    // Setting the value from code doesn't call back: the count below is 2 after the touch and the
    // move alone.
    slider->setValue(0.5f);
    qe::Scene* scene = qe::Scene::create();
    scene->addChild(slider);
    st::show(stage, scene);
    st::Finger finger;
    finger.down({240, 160});  // the jump counts as a move
    // 50 points right of the centre is a quarter of the 200 point travel, so the value becomes 0.5
    // + 0.25 = 0.75.
    finger.move({290, 160});
    EXPECT_EQ(reports, 2);
    EXPECT_FLOAT_EQ(last, 0.75f);
    finger.up();
    // The release reports too, even though the last move already gave the same value.
    EXPECT_EQ(reports, 3);
}

// The thumb keeps no limits of its own: 1.5 lands at 200 and reads back as 1.5. Holding a drag at
// the ends happens in the touch handling, as the drag tests above show.
TEST(SliderThumbValue, EncodesTheValueInItsPositionWithoutClamping) {
    qt::HeadlessStage stage;
    st::FixtureAssets assets;
    assets.image("sliderthumb.png", 20, 20);
    SliderThumb* thumb = SliderThumb::create({});
    ASSERT_TRUE(thumb);
    struct Case {
        float value;
        float x;
    } cases[] = {{0.0f, -100.0f}, {1.0f, 100.0f}, {0.5f, 0.0f}, {0.35f, -30.0f}, {1.5f, 200.0f}, {-0.25f, -150.0f}};
    for (const Case& c : cases) {
        thumb->setValue(c.value);
        EXPECT_FLOAT_EQ(thumb->position().x, c.x) << c.value;
        EXPECT_FLOAT_EQ(thumb->value(), c.value) << c.value;
    }
}

// Without a picture the thumb's create returns null, but the slider is still made with a null
// thumb. Setting its value then has no effect and reading it gives 0, so callers need no check
// before using either.
TEST(SliderThumbValue, WithoutItsPictureThereIsNoThumbButTheSliderStays) {
    qt::HeadlessStage stage;
    st::FixtureAssets none{st::FixtureAssets::Search::Only};
    EXPECT_FALSE(SliderThumb::create({}));
    Slider* bare = Slider::create({});
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->thumb());
    bare->setValue(0.5f);
    EXPECT_EQ(bare->value(), 0.0f);
}

}  // namespace
