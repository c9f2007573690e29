// The renderer's native entry: the host calls it whenever its drawing
// surface is created.

#include <jni.h>

#include "game/GameApp.h"

namespace qov {

extern "C" JNIEXPORT void JNICALL Java_com_hlk_qov_QOVRenderer_nativeInit(JNIEnv* /*env*/, jobject /*renderer*/,
                                                                          jint width, jint height) {
    qov::nativeInit(static_cast<int>(width), static_cast<int>(height));
}

}  // namespace qov
