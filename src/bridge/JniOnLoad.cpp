// The library-load entry: a Java host (Android's activity, or the JVM test)
// loads libquovana and hands us its VM for the bridges.
#include <jni.h>

#include "bridge/JniSupport.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    qovSetJavaVM(vm);
    return JNI_VERSION_1_4;
}
