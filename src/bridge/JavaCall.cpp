/*
 * One call to a static Java method runs here from start to finish: look up the environment, class
 * and method ID, convert the arguments to jvalues, invoke, then clear any Java exception. The
 * local references made on the way, the strings and the class, are deleted before returning, since
 * a thread attached by native code has no returning Java frame to free them.
 */
#include "bridge/JavaCall.h"

#include <jni.h>

#include <string>

#include "bridge/HostMethodLookup.h"
#include "bridge/JniSupport.h"
#include "bridge/ModifiedUtf8.h"
#include "engine/Log.h"

namespace qov {
namespace {

// The JNI values of one call; owns the local references of its strings.
class JavaArguments {
public:
    explicit JavaArguments(JNIEnv* env) : m_pEnv(env) {}
    // Frees only the strings actually created, so it is also right after add() has failed partway
    // through.
    ~JavaArguments() {
        for (int i = 0; i < m_iStrings; ++i) m_pEnv->DeleteLocalRef(m_aStrings[i]);
    }
    JavaArguments(const JavaArguments&) = delete;
    JavaArguments& operator=(const JavaArguments&) = delete;

    // Call it at most kMaxHostArguments times, the size of both arrays. Values and strings are
    // counted apart: a name followed by a loop flag leaves m_iCount at 2 and m_iStrings at 1.
    bool add(const HostArgument& argument) {
        jvalue& slot = m_aValues[m_iCount++];
        switch (argument.eKind) {
            case HostArgument::Kind::Float: slot.f = argument.value; return true;
            case HostArgument::Kind::Flag: slot.z = argument.flag ? JNI_TRUE : JNI_FALSE; return true;
            case HostArgument::Kind::Text: break;
        }
        // Text that is already valid goes over without a copy. Otherwise the converted temporary
        // lives until the end of the statement, so its c_str() stays valid throughout
        // NewStringUTF.
        jstring text = isModifiedUtf8(argument.text) ? m_pEnv->NewStringUTF(argument.text)
                                                     : m_pEnv->NewStringUTF(toModifiedUtf8(argument.text).c_str());
        if (!text) return false;  // out of memory: an OutOfMemoryError is pending
        m_aStrings[m_iStrings++] = text;
        slot.l = text;
        return true;
    }
    const jvalue* values() const { return m_aValues; }

private:
    JNIEnv* m_pEnv;
    jvalue m_aValues[kMaxHostArguments] = {};
    jstring m_aStrings[kMaxHostArguments] = {};
    int m_iCount = 0;
    int m_iStrings = 0;
};

// The answer kind must agree with the return type in the method's signature and with what result
// points to: a float for Float, a bool for Flag. For Nothing, result isn't touched.
void invokeStatic(JNIEnv* env, jclass classID, jmethodID methodID, const jvalue* args, HostAnswer answer,
                  void* result) {
    switch (answer) {
        case HostAnswer::Nothing: env->CallStaticVoidMethodA(classID, methodID, args); return;
        case HostAnswer::Float:
            *static_cast<float*>(result) = env->CallStaticFloatMethodA(classID, methodID, args);
            return;
        case HostAnswer::Flag:
            *static_cast<bool*>(result) = env->CallStaticBooleanMethodA(classID, methodID, args) != JNI_FALSE;
            return;
    }
}

}  // namespace

// True means only that a VM is recorded; a call can still fail to find the host class or method.
bool javaHostPresent() { return javaVM() != nullptr; }

// When this returns false, result may be untouched or hold a meaningless value from a call that
// threw, so the caller must not use it.
bool callJavaStatic(const char* tag, const char* name, const char* signature, const HostArgument* arguments,
                    int argumentCount, HostAnswer answer, void* result) {
    HostMethodInfo info;
    if (!findHostStaticMethod(info, name, signature, tag)) return false;

    bool made = false;
    {
        JavaArguments javaArguments(info.env);
        bool converted = true;
        // Stops at the first failure, because making another string with an exception pending
        // would be illegal.
        for (int i = 0; i < argumentCount && converted; ++i) converted = javaArguments.add(arguments[i]);
        if (converted) {
            invokeStatic(info.env, info.classID, info.methodID, javaArguments.values(), answer, result);
            made = true;
        } else {
            qe::logPrint(qe::LogPriority::Debug, tag, "Failed to make a Java string for %s", name);
        }
        // A Java exception left pending would make the next JNI call on this
        // thread illegal; the host's failure is ours to report, not to pass on.
        if (info.env->ExceptionCheck()) {
            // ExceptionDescribe prints the pending exception, so it has to run before the clear.
            // The log line after it is for calls that were made; a failed string conversion has
            // already been logged.
            info.env->ExceptionDescribe();
            info.env->ExceptionClear();
            if (made) qe::logPrint(qe::LogPriority::Debug, tag, "Static method %s threw a Java exception", name);
            made = false;
        }
    }  // the strings' references go here, before the class's
    info.env->DeleteLocalRef(info.classID);
    return made;
}

}  // namespace qov
