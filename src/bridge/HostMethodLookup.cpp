#include "bridge/HostMethodLookup.h"

#include <atomic>

#include "bridge/JavaCall.h"
#include "bridge/JniSupport.h"
#include "engine/Log.h"

namespace {

// A failed FindClass or GetStaticMethodID leaves an exception pending, and
// the next JNI call on this thread would then be illegal.
void clearPendingException(JNIEnv* env) {
    if (env->ExceptionCheck()) env->ExceptionClear();
}

std::atomic<jclass> s_hostClass{nullptr};  // global reference

// The global reference made from a local one (which is deleted); if another
// thread got there first, its reference is kept and ours let go.
jclass keepHostClass(JNIEnv* env, jclass local) {
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) return nullptr;
    jclass expected = nullptr;
    if (!s_hostClass.compare_exchange_strong(expected, global)) {
        env->DeleteGlobalRef(global);
        return expected;
    }
    return global;
}

// A local reference to the host class for this call, or nullptr.
jclass hostClassForCall(JNIEnv* env) {
    jclass global = s_hostClass.load();
    if (!global) {
        jclass local = env->FindClass(kHostActivityClass);
        if (!local) {
            clearPendingException(env);
            return nullptr;
        }
        global = keepHostClass(env, local);
        if (!global) return nullptr;
    }
    return static_cast<jclass>(env->NewLocalRef(global));
}

}  // namespace

namespace qov {

void rememberHostClass(JNIEnv* env) {
    if (s_hostClass.load()) return;
    jclass local = env->FindClass(kHostActivityClass);
    if (!local) {
        clearPendingException(env);
        return;
    }
    keepHostClass(env, local);
}

void forgetHostClass(JNIEnv* env) {
    if (jclass global = s_hostClass.exchange(nullptr)) env->DeleteGlobalRef(global);
}

}  // namespace qov

bool findHostStaticMethod(HostMethodInfo& info, const char* methodName, const char* signature, const char* logTag) {
    JavaVM* vm = qov::javaVM();
    if (!vm) {
        qe::logPrint(qe::LogPriority::Debug, logTag, "%s", qov::kNoJavaVmMessage);
        return false;
    }

    JNIEnv* env = nullptr;
    const jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (status == JNI_EDETACHED) {
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
            qe::logPrint(qe::LogPriority::Debug, logTag, "Failed to get the environment using AttachCurrentThread()");
            return false;
        }
        qov::detachWhenThreadEnds(vm);
    } else if (status != JNI_OK) {
        if (status == JNI_EVERSION)
            qe::logPrint(qe::LogPriority::Debug, logTag, "JNI interface version 1.4 not supported");
        qe::logPrint(qe::LogPriority::Debug, logTag, "Failed to get the environment using GetEnv()");
        return false;
    }
    if (!env) return false;

    jclass classID = hostClassForCall(env);
    if (!classID) {
        qe::logPrint(qe::LogPriority::Debug, logTag, "Failed to find class of %s", kHostActivityClass);
        return false;
    }

    jmethodID methodID = env->GetStaticMethodID(classID, methodName, signature);
    if (!methodID) {
        clearPendingException(env);
        env->DeleteLocalRef(classID);
        qe::logPrint(qe::LogPriority::Debug, logTag, "Failed to find static method id of %s", methodName);
        return false;
    }

    info.env = env;
    info.classID = classID;
    info.methodID = methodID;
    return true;
}
