#pragma once
// The Java VM that loaded the library, kept for the bridges. Android (or the
// JVM test) hands it over once in JNI_OnLoad; the desktop program has none.

#include <jni.h>

namespace qov {

// Recorded at library load; nullptr clears it (tests).
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();

// Detaches the calling thread from the VM when the thread ends. Threads the
// bridges attach stay attached for their lifetime (attaching is costly), but
// a thread that ends while attached is fatal on Android and keeps the JVM
// from shutting down on the desktop.
void detachWhenThreadEnds(JavaVM* vm);

}  // namespace qov

// The names the application shell uses.
inline void qovSetJavaVM(JavaVM* vm) { qov::setJavaVM(vm); }
inline JavaVM* qovJavaVM() { return qov::javaVM(); }
