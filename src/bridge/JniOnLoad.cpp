// The library-load entry: a Java host (Android's activity, or the JVM test)
// loads libquovana and hands us its VM for the bridges.
#include <jni.h>

#include "bridge/HostMethodLookup.h"
#include "bridge/JniSupport.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    qovSetJavaVM(vm);
    // Only here (and on the host's own Java threads) does FindClass see the
    // app's class loader; the bridges are called from native threads too.
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) == JNI_OK && env) qov::rememberHostClass(env);
    return JNI_VERSION_1_4;
}

extern "C" JNIEXPORT void JNI_OnUnload(JavaVM* vm, void* /*reserved*/) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) == JNI_OK && env) qov::forgetHostClass(env);
    qovSetJavaVM(nullptr);
}
