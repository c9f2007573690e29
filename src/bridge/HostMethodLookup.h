#pragma once
// Finding a static method of the Java host activity for one call. Nothing is
// cached: every call takes the calling thread's environment afresh, so any
// thread may call (it is attached to the VM on first use).

#include <jni.h>

// The class whose static methods the bridges call.
inline constexpr const char* kHostActivityClass = "com/hlk/qov/QOVActivity";

struct HostMethodInfo {
    JNIEnv* env = nullptr;        // of the calling thread
    jclass classID = nullptr;     // local reference; the caller deletes it
    jmethodID methodID = nullptr;
};

// Fills info for the static method `methodName` with JNI `signature`, logging
// any failure at debug priority under `logTag`. On failure nothing is left to
// delete and no Java exception is left pending.
bool findHostStaticMethod(HostMethodInfo& info, const char* methodName, const char* signature,
                          const char* logTag);
