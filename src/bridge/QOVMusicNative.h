#pragma once
// The native method of the host's com.hlk.qov.QOVMusic class: its report
// that a music preload has finished. Any thread; see the definition for the
// hand-over.

#include <jni.h>

extern "C" JNIEXPORT void JNICALL Java_com_hlk_qov_QOVMusic_nativePreloadComplete(JNIEnv* env, jobject caller,
                                                                                  jstring name);
