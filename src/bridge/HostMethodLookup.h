#pragma once
// Finding a static method of the Java host activity for one call. Every call
// takes the calling thread's environment afresh, so any thread may call (it
// is attached to the VM on first use). The class is looked up once, where the
// app's class loader is in reach, and kept as a global reference: on a thread
// that native code attached, FindClass searches only the system class
// loader, which does not know an app's classes. Method IDs are kept with it.

#include <jni.h>

// The class whose static methods the bridges call.
inline constexpr const char* kHostActivityClass = "com/hlk/qov/QOVActivity";

struct HostMethodInfo {
    JNIEnv* env = nullptr;     // of the calling thread
    jclass classID = nullptr;  // local reference; the caller deletes it
    jmethodID methodID = nullptr;
};

// Fills info for the static method `methodName` with JNI `signature`, logging
// any failure at debug priority under `logTag`. On failure nothing is left to
// delete and no Java exception is left pending.
bool findHostStaticMethod(HostMethodInfo& info, const char* methodName, const char* signature, const char* logTag);

namespace qov {

// Takes the host class from JNI_OnLoad, where FindClass searches the class
// loader that loaded the library. Silent when the class is not there: a
// later call from a Java thread tries again, and each call that cannot find
// it logs so.
void rememberHostClass(JNIEnv* env);
// Lets the class (and the method IDs that belong to it) go: the library is
// being unloaded.
void forgetHostClass(JNIEnv* env);

}  // namespace qov
