/*
 * Each constant ties a log tag, a Java method name and a JNI signature to a C++ result type, plus
 * a fallback where the method returns something. The JNI wrappers hand these constants to
 * callHostStatic, and the lookup matches name and signature exactly against the Java class. The
 * compiler can't check that match, so a renamed Java method or changed parameter shows up only at
 * run time, as a failed lookup logged under the constant's tag.
 */
#pragma once
// Every static method of the Java host activity the bridges call: its name,
// JNI signature and the answer when the call cannot be made.

#include "bridge/BridgeLog.h"
#include "bridge/HostCall.h"

namespace qov::host {

// Music and sounds.
inline constexpr HostMethod<void> kSetQOVSoundVolume{kAudioBridgeTag, "setQOVSoundVolume", "(F)V"};
// The fallback -1.0 differs from a silent 0.0, so a caller can tell a failed call from a volume
// turned right down.
inline constexpr HostMethod<float> kGetQOVSoundVolume{kAudioBridgeTag, "getQOVSoundVolume", "()F", -1.0f};
inline constexpr HostMethod<void> kStopQOVSound{kAudioBridgeTag, "stopQOVSound", "(Ljava/lang/String;)V"};
inline constexpr HostMethod<void> kPlayQOVSound{kAudioBridgeTag, "playQOVSound", "(Ljava/lang/String;)V"};
inline constexpr HostMethod<void> kPreloadQOVSound{kAudioBridgeTag, "preloadQOVSound", "(Ljava/lang/String;)V"};
inline constexpr HostMethod<void> kSetQOVMusicVolume{kAudioBridgeTag, "setQOVMusicVolume", "(F)V"};
inline constexpr HostMethod<float> kGetQOVMusicVolume{kAudioBridgeTag, "getQOVMusicVolume", "()F", -1.0f};
// A false answer has two meanings: the music isn't playing, or the host couldn't be asked.
inline constexpr HostMethod<bool> kIsQOVMusicPlaying{kAudioBridgeTag, "isQOVMusicPlaying", "(Ljava/lang/String;)Z",
                                                     false};
inline constexpr HostMethod<void> kRewindQOVMusic{kAudioBridgeTag, "rewindQOVMusic", "(Ljava/lang/String;)V"};
inline constexpr HostMethod<void> kResumeQOVMusic{kAudioBridgeTag, "resumeQOVMusic", "(Ljava/lang/String;)V"};
inline constexpr HostMethod<void> kPauseQOVMusic{kAudioBridgeTag, "pauseQOVMusic", "(Ljava/lang/String;)V"};
inline constexpr HostMethod<void> kStopQOVMusic{kAudioBridgeTag, "stopQOVMusic", "(Ljava/lang/String;)V"};
inline constexpr HostMethod<void> kUnloadQOVMusic{kAudioBridgeTag, "unloadQOVMusic", "(Ljava/lang/String;)V"};
// JNI signatures list parameters without separators: a String, then Z for the boolean. The wrapper
// must pass its arguments in that same order, name before loop, because they are converted by
// position.
inline constexpr HostMethod<void> kPlayQOVMusic{kAudioBridgeTag, "playQOVMusic", "(Ljava/lang/String;Z)V"};
inline constexpr HostMethod<void> kPreloadQOVMusicAsync{kAudioBridgeTag, "preloadQOVMusicAsync",
                                                        "(Ljava/lang/String;)V"};
inline constexpr HostMethod<void> kQOVend{kAudioBridgeTag, "QOVend", "()V"};

// Leaderboard, achievements and the social post.
inline constexpr HostMethod<void> kPostFacebook{kServiceBridgeTag, "postFacebook", "(Ljava/lang/String;)V"};
inline constexpr HostMethod<void> kShowLeaderboard{kServiceBridgeTag, "showLeaderboard", "()V"};
inline constexpr HostMethod<void> kShowAchievements{kServiceBridgeTag, "showAchievements", "()V"};
inline constexpr HostMethod<void> kShowDashboard{kServiceBridgeTag, "showDashboard", "()V"};
inline constexpr HostMethod<void> kSubmitData{kServiceBridgeTag, "submitData", "()V"};
inline constexpr HostMethod<void> kLogoutUser{kServiceBridgeTag, "logoutUser", "()V"};
// Answers true when it cannot ask: callers then go on to their submission,
// whose own call fails and is logged.
inline constexpr HostMethod<bool> kIsUserLoggedIn{kServiceBridgeTag, "isUserLoggedIn", "()Z", true};
inline constexpr HostMethod<void> kPostScore{kServiceBridgeTag, "postScore", "(Ljava/lang/String;)V"};
// The String comes first and the float F second, which is the order the wrapper passes them in.
inline constexpr HostMethod<void> kUpdateAchievementPercentage{kServiceBridgeTag, "updateAchievementPercentage",
                                                               "(Ljava/lang/String;F)V"};
inline constexpr HostMethod<void> kUnlockAchievement{kServiceBridgeTag, "unlockAchievement", "(Ljava/lang/String;)V"};

}  // namespace qov::host
