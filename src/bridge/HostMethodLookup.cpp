#include "bridge/HostMethodLookup.h"

#include "bridge/JavaCall.h"
#include "bridge/JniSupport.h"
#include "engine/Log.h"

namespace {

// A failed FindClass or GetStaticMethodID leaves an exception pending, and
// the next JNI call on this thread would then be illegal.
void clearPendingException(JNIEnv* env) {
    if (env->ExceptionCheck()) env->ExceptionClear();
}

}  // namespace

bool findHostStaticMethod(HostMethodInfo& info, const char* methodName, const char* signature,
                          const char* logTag) {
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
        if (status == JNI_EVERSION) qe::logPrint(qe::LogPriority::Debug, logTag, "JNI interface version 1.4 not supported");
        qe::logPrint(qe::LogPriority::Debug, logTag, "Failed to get the environment using GetEnv()");
        return false;
    }
    if (!env) return false;

    jclass classID = env->FindClass(kHostActivityClass);
    if (!classID) {
        clearPendingException(env);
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
