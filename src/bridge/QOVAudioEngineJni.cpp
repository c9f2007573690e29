/*
 * These wrappers pair each exported function with its constant from HostMethods.h and leave
 * conversion, lookup and failure handling to callHostStatic. C linkage keeps the names unmangled,
 * so they can't be overloaded. The functions with a result return the constant's fallback if the
 * call fails; the void ones give their caller no sign of failure.
 */
#include "bridge/QOVAudioEngineJni.h"

#include "bridge/HostMethods.h"

using qov::callHostStatic;
namespace h = qov::host;

extern "C" {

void setQOVSoundVolumeJNI(float volume) { callHostStatic(h::kSetQOVSoundVolume, volume); }
float getQOVSoundVolumeJNI() { return callHostStatic(h::kGetQOVSoundVolume); }
void stopQOVSoundJNI(const char* name) { callHostStatic(h::kStopQOVSound, name); }
void playQOVSoundJNI(const char* name) { callHostStatic(h::kPlayQOVSound, name); }
void preloadQOVSoundJNI(const char* name) { callHostStatic(h::kPreloadQOVSound, name); }
void setQOVMusicVolumeJNI(float volume) { callHostStatic(h::kSetQOVMusicVolume, volume); }
float getQOVMusicVolumeJNI() { return callHostStatic(h::kGetQOVMusicVolume); }
bool isQOVMusicPlayingJNI(const char* name) { return callHostStatic(h::kIsQOVMusicPlaying, name); }
void rewindQOVMusicJNI(const char* name) { callHostStatic(h::kRewindQOVMusic, name); }
void resumeQOVMusicJNI(const char* name) { callHostStatic(h::kResumeQOVMusic, name); }
void pauseQOVMusicJNI(const char* name) { callHostStatic(h::kPauseQOVMusic, name); }
void stopQOVMusicJNI(const char* name) { callHostStatic(h::kStopQOVMusic, name); }
// Separate from stopping: a caller wanting both calls stopQOVMusicJNI first, the order
// QOVAudioEngine::stopQOVMusic uses with its host.
void unloadQOVMusicJNI(const char* name) { callHostStatic(h::kUnloadQOVMusic, name); }
void playQOVMusicJNI(const char* name, bool loop) { callHostStatic(h::kPlayQOVMusic, name, loop); }
void preloadQOVMusicAsyncJNI(const char* name) { callHostStatic(h::kPreloadQOVMusicAsync, name); }
void QOVendJNI() { callHostStatic(h::kQOVend); }

}  // extern "C"
