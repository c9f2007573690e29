#include "bridge/QOVAudioEngineJni.h"

#include <string>

#include "bridge/BridgeLog.h"
#include "bridge/HostMethods.h"
#include "bridge/QOVAudioEngine.h"
#include "engine/Log.h"
#include "engine/MainThread.h"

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
void unloadQOVMusicJNI(const char* name) { callHostStatic(h::kUnloadQOVMusic, name); }
void playQOVMusicJNI(const char* name, bool loop) { callHostStatic(h::kPlayQOVMusic, name, loop); }
void preloadQOVMusicAsyncJNI(const char* name) { callHostStatic(h::kPreloadQOVMusicAsync, name); }
void QOVendJNI() { callHostStatic(h::kQOVend); }

JNIEXPORT void JNICALL Java_com_hlk_qov_QOVMusic_nativePreloadComplete(JNIEnv* env, jobject /*caller*/,
                                                                       jstring name) {
    qe::logPrint(qe::LogPriority::Debug, qov::kAudioBridgeTag, "Calling nativePreloadComplete");
    if (!name) {
        qe::logPrint(qe::LogPriority::Debug, qov::kAudioBridgeTag, "nativePreloadComplete was given no file name");
        return;
    }
    const char* text = env->GetStringUTFChars(name, nullptr);
    if (!text) return;  // out of memory; the Java caller sees the error
    std::string fileName(text);
    env->ReleaseStringUTFChars(name, text);

    // The host reports from its own threads, but the game scene starts its
    // frame updates and music from this report, so it must hear it on the
    // renderer thread: the report waits in the main-thread queue until the
    // director runs it at the start of the next frame.
    qe::postToMainThread([fileName = std::move(fileName)] { QOVAudioEngine::preloadComplete(fileName.c_str()); });
}

}  // extern "C"
