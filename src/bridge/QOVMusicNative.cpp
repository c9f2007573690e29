#include "bridge/QOVMusicNative.h"

#include <string>

#include "bridge/BridgeLog.h"
#include "bridge/QOVAudioEngine.h"
#include "engine/Log.h"
#include "engine/MainThread.h"

extern "C" JNIEXPORT void JNICALL Java_com_hlk_qov_QOVMusic_nativePreloadComplete(JNIEnv* env, jobject /*caller*/,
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
    std::string label = "music:" + fileName;
    qe::postToMainThread(std::move(label),
                         [fileName = std::move(fileName)] { QOVAudioEngine::preloadComplete(fileName.c_str()); });
}
