#pragma once
// The one Java VM of a JVM test process, started before the tests. The test
// host classes are not on its class path: a URLClassLoader over their folder
// loads them, as an app's own loader does on Android, and the game library is
// then loaded from Java (System.load), so JNI_OnLoad runs and natives resolve
// in that loader's context.

#include <jni.h>

#include <string>
#include <vector>

namespace jt {

JavaVM* vm();
// The main thread's environment (the thread that created the VM).
JNIEnv* env();

// What the VM printed since the last call (checked-JNI warnings among it).
std::string takeJvmOutput();

// Static members of com.hlk.qov.QOVActivity (the recording host).
std::vector<std::string> takeHostCalls();  // as UTF-8
void setHostFloat(const char* field, float value);
void setHostBool(const char* field, bool value);
void setHostString(const char* field, const char* value);  // null for none
bool hostLastCallerAlive();

// com.hlk.qov.QOVMusic.reportAndWait: a report from a new Java thread,
// returning when that thread has finished. A null name sends a null string.
void reportPreloadFromJavaThread(const char* name);

// UTF-16 from Java as standard UTF-8 (surrogate pairs as four bytes).
std::string toUtf8(const std::u16string& text);

}  // namespace jt
