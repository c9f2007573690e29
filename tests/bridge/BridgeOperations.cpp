/*
 * The table the bridge tests loop over is built here, one row for each way of calling the two
 * bridges. A row pairs a call through the singleton with the same call through the exported
 * function, and both are wrapped so that they return text whatever the call itself returns. A test
 * runs one of the wrappers, then compares its text with the row's failure or success answer and
 * the host's recorded calls with the row's list. Rows hold no state and the calls run only when a
 * wrapper is invoked, so the tests can share one table.
 */
#include "BridgeOperations.h"

#include <cstdio>

#include "bridge/QOVAudioEngine.h"
#include "bridge/QOVAudioEngineJni.h"
#include "bridge/QOVOpenFeint.h"
#include "bridge/QOVOpenFeintJni.h"

namespace bt {

// Six significant digits with no trailing zeros: 0.75f gives "0.75" and -1.0f gives "-1", which is
// how the rows spell the failed volume queries. The longest "%g" result is far shorter than the 32
// bytes.
std::string text(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

// Overload resolution picks this form for flags. A character pointer passed by mistake would also
// land here, since pointers convert to bool, and would come back as "true".
std::string text(bool value) { return value ? "true" : "false"; }

namespace {

// Looked up inside the row lambdas, so building the table does not touch the singleton; it is
// fetched again at each call.
QOVAudioEngine* audio() { return QOVAudioEngine::sharedEngine(); }
QOVOpenFeint* service() { return QOVOpenFeint::sharedEngine(); }

// Wraps a call that has no result. The empty string it returns equals the "" that such rows give
// for both failure and success, so one comparison fits every row. The callable is copied into the
// closure, which can therefore outlive the argument.
template <typename F>
std::function<std::string()> none(F call) {
    return [call] {
        call();
        return std::string();
    };
}

// Wraps a call that has a result. The return type of the callable selects the text overload: a
// float of 0.25 becomes "0.25" and a bool becomes "true" or "false".
template <typename F>
std::function<std::string()> answer(F call) {
    return [call] { return text(call()); };
}

// The tags under which the tests expect a bridge's log lines; a row must carry the tag of the
// bridge it calls.
const char* const kAudio = "libQOVMusic";
const char* const kService = "libQOVOpenFeint";
// Holds a three-byte dash and two two-byte letters, so a mix-up of encodings on the way to the
// host would change it. The literal is split before "er!" because a hex escape takes in every hex
// digit that follows, and the "e" would be read as part of \x9F.
const char* const kPost =
    "I scored 1,234 in Quovana \xE2\x80\x94 gr\xC3\xB6\xC3\x9F"
    "er!";

}  // namespace

// Built on the first call and kept for the rest of the process, so the returned reference stays
// valid. The volumes used (0.75, 0.5, 0.25) are exact in binary and print without rounding, and
// the score row sends the largest unsigned 64-bit value as text, which a trip through a float or a
// signed integer would alter.
const std::vector<Operation>& operations() {
    // Fields are filled by position: label, tag, calls, failure, success, engine call, export
    // call. Failure and success are both strings, so swapping them still compiles. Labels become
    // test name suffixes and must be unique and made of letters, digits or underscores, which is
    // why the two forms of stop and of play have labels of their own while their calls keep the
    // host's method name.
    static const std::vector<Operation> s_operations = {
        {"setQOVSoundVolume",
         kAudio,
         {"setQOVSoundVolume(0.75)"},
         "",
         "",
         none([] { audio()->setQOVSoundVolume(0.75f); }),
         none([] { setQOVSoundVolumeJNI(0.75f); })},
        {"getQOVSoundVolume",
         kAudio,
         {"getQOVSoundVolume()"},
         "-1",
         text(kHostSoundVolume),
         answer([] { return audio()->getQOVSoundVolume(); }),
         answer([] { return getQOVSoundVolumeJNI(); })},
        {"stopQOVSound",
         kAudio,
         {"stopQOVSound(T3_Tag.ogg)"},
         "",
         "",
         none([] { audio()->stopQOVSound("T3_Tag.ogg"); }),
         none([] { stopQOVSoundJNI("T3_Tag.ogg"); })},
        {"playQOVSound",
         kAudio,
         {"playQOVSound(T3_Tag.ogg)"},
         "",
         "",
         none([] { audio()->playQOVSound("T3_Tag.ogg"); }),
         none([] { playQOVSoundJNI("T3_Tag.ogg"); })},
        {"preloadQOVSound",
         kAudio,
         {"preloadQOVSound(T3_Tag.ogg)"},
         "",
         "",
         none([] { audio()->preloadQOVSound("T3_Tag.ogg"); }),
         none([] { preloadQOVSoundJNI("T3_Tag.ogg"); })},
        {"setQOVMusicVolume",
         kAudio,
         {"setQOVMusicVolume(0.75)"},
         "",
         "",
         none([] { audio()->setQOVMusicVolume(0.75f); }),
         none([] { setQOVMusicVolumeJNI(0.75f); })},
        {"getQOVMusicVolume",
         kAudio,
         {"getQOVMusicVolume()"},
         "-1",
         text(kHostMusicVolume),
         answer([] { return audio()->getQOVMusicVolume(); }),
         answer([] { return getQOVMusicVolumeJNI(); })},
        {"isQOVMusicPlaying",
         kAudio,
         {"isQOVMusicPlaying(T1_Layer0.ogg)"},
         "false",
         text(kHostMusicPlaying),
         answer([] { return audio()->isQOVMusicPlaying("T1_Layer0.ogg"); }),
         answer([] { return isQOVMusicPlayingJNI("T1_Layer0.ogg"); })},
        {"rewindQOVMusic",
         kAudio,
         {"rewindQOVMusic(T1_Layer0.ogg)"},
         "",
         "",
         none([] { audio()->rewindQOVMusic("T1_Layer0.ogg"); }),
         none([] { rewindQOVMusicJNI("T1_Layer0.ogg"); })},
        {"resumeQOVMusic",
         kAudio,
         {"resumeQOVMusic(T1_Layer0.ogg)"},
         "",
         "",
         none([] { audio()->resumeQOVMusic("T1_Layer0.ogg"); }),
         none([] { resumeQOVMusicJNI("T1_Layer0.ogg"); })},
        {"pauseQOVMusic",
         kAudio,
         {"pauseQOVMusic(T1_Layer0.ogg)"},
         "",
         "",
         none([] { audio()->pauseQOVMusic("T1_Layer0.ogg"); }),
         none([] { pauseQOVMusicJNI("T1_Layer0.ogg"); })},
        {"stopQOVMusicKeepLoaded",
         kAudio,
         {"stopQOVMusic(T1_Layer0.ogg)"},
         "",
         "",
         none([] { audio()->stopQOVMusic("T1_Layer0.ogg", false); }),
         none([] { stopQOVMusicJNI("T1_Layer0.ogg"); })},
        {"stopQOVMusicAndUnload",
         kAudio,
         {"stopQOVMusic(T1_Layer0.ogg)", "unloadQOVMusic(T1_Layer0.ogg)"},
         "",
         "",
         none([] { audio()->stopQOVMusic("T1_Layer0.ogg", true); }),
         none([] {
             // The engine makes two host calls when its second argument is true, while the exports
             // are separate functions. Stop comes before unload because the recorded calls are
             // compared in order with the row's list.
             stopQOVMusicJNI("T1_Layer0.ogg");
             unloadQOVMusicJNI("T1_Layer0.ogg");
         })},
        {"playQOVMusicLooping",
         kAudio,
         {"playQOVMusic(T1_Layer1.ogg,true)"},
         "",
         "",
         none([] { audio()->playQOVMusic("T1_Layer1.ogg", true); }),
         none([] { playQOVMusicJNI("T1_Layer1.ogg", true); })},
        {"playQOVMusicOnce",
         kAudio,
         {"playQOVMusic(T1_Layer1.ogg,false)"},
         "",
         "",
         none([] { audio()->playQOVMusic("T1_Layer1.ogg", false); }),
         none([] { playQOVMusicJNI("T1_Layer1.ogg", false); })},
        {"preloadQOVMusicAsync",
         kAudio,
         {"preloadQOVMusicAsync(T1_Layer2.ogg)"},
         "",
         "",
         none([] { audio()->preloadQOVMusicAsync("T1_Layer2.ogg"); }),
         none([] { preloadQOVMusicAsyncJNI("T1_Layer2.ogg"); })},
        {"QOVend", kAudio, {"QOVend()"}, "", "", none([] { audio()->end(); }), none([] { QOVendJNI(); })},

        {"postFacebook",
         kService,
         {std::string("postFacebook(") + kPost + ")"},
         "",
         "",
         none([] { service()->postFacebook(kPost); }),
         none([] { postFacebookJNI(kPost); })},
        {"showLeaderboard",
         kService,
         {"showLeaderboard()"},
         "",
         "",
         none([] { service()->showLeaderboard(); }),
         none([] { showLeaderboardJNI(); })},
        {"showAchievements",
         kService,
         {"showAchievements()"},
         "",
         "",
         none([] { service()->showAchievements(); }),
         none([] { showAchievementsJNI(); })},
        {"showDashboard", kService, {"showDashboard()"}, "", "", none([] { service()->showDashboard(); }), none([] {
             showDashboardJNI();
         })},
        {"submitData", kService, {"submitData()"}, "", "", none([] { service()->submitData(); }), none([] {
             submitDataJNI();
         })},
        {"logoutUser", kService, {"logoutUser()"}, "", "", none([] { service()->logoutUser(); }), none([] {
             logoutUserJNI();
         })},
        {"isUserLoggedIn",
         kService,
         {"isUserLoggedIn()"},
         "true",
         text(kHostLoggedIn),
         answer([] { return service()->isUserLoggedIn(); }),
         answer([] { return isUserLoggedInJNI(); })},
        {"postScore",
         kService,
         {"postScore(18446744073709551615)"},
         "",
         "",
         none([] { service()->postScore("18446744073709551615"); }),
         none([] { postScoreJNI("18446744073709551615"); })},
        {"updateAchievementPercentage",
         kService,
         {"updateAchievementPercentage(797492,0.75)"},
         "",
         "",
         none([] { service()->updateAchievementPercentage("797492", 0.75f); }),
         none([] { updateAchievementPercentageJNI("797492", 0.75f); })},
        {"unlockAchievement",
         kService,
         {"unlockAchievement(797632)"},
         "",
         "",
         none([] { service()->unlockAchievement("797632"); }),
         none([] { unlockAchievementJNI("797632"); })},
    };
    return s_operations;
}

}  // namespace bt
