/*
 * Starts the Java VM, loads the test classes through a loader of their own, and has Java load the
 * game library, in that order, before a test runs. The remaining functions let tests read and set
 * static members of the host class and collect what the VM printed. They share one VM pointer, the
 * main thread's environment and two global class references, all set once during start-up. The
 * helpers that use that environment must be called on the main thread.
 */
#include "JavaVm.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <mutex>

#include "bridge/JniSupport.h"

namespace jt {
namespace {

JavaVM* s_pVm = nullptr;
// A JNIEnv is valid only on its own thread, here the one that created the VM; other threads must
// ask the VM for theirs.
JNIEnv* s_pEnv = nullptr;
// Guards the collected output, because the VM can print from any of its threads while a test takes
// the text.
std::mutex s_outputMutex;
std::string s_strOutput;

// Installed as the VM's vfprintf hook. Text goes to stderr as well as into the string, so it is
// still visible if the VM aborts. A message longer than 4095 characters is cut, though the
// returned length is that of the whole message, as vsnprintf reports it.
jint JNICALL captureJvmOutput(FILE* /*stream*/, const char* format, va_list args) {
    char buffer[4096];
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    std::fputs(buffer, stderr);
    std::lock_guard<std::mutex> lock(s_outputMutex);
    s_strOutput += buffer;
    return length;
}

// Turns a Java exception into a test failure and clears it, since most JNI calls are not allowed
// while one is pending. The failure does not stop the caller, which carries on with whatever
// result it got.
void failOnJavaException(const char* what) {
    if (s_pEnv->ExceptionCheck()) {
        s_pEnv->ExceptionDescribe();
        s_pEnv->ExceptionClear();
        ADD_FAILURE() << "Java exception in " << what;
    }
}

// Takes names with slashes and returns a local reference that the caller deletes. It serves the
// JDK's own classes; the test classes need loadTestClass.
jclass findClass(const char* name) {
    jclass found = s_pEnv->FindClass(name);
    failOnJavaException(name);
    return found;
}

// The length counts UTF-16 units, not characters, and the region copy writes exactly that many, so
// surrogate pairs and embedded zeros come through intact.
std::u16string javaChars(JNIEnv* e, jstring text) {
    const jsize length = e->GetStringLength(text);
    std::u16string out(static_cast<size_t>(length), u'\0');
    e->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(out.data()));
    return out;
}

// The extra arguments must match the constructor signature, as nothing checks them at compile
// time. The result is a local reference for the caller to delete.
jobject newObject(const char* className, const char* signature, ...) {
    jclass type = findClass(className);
    jmethodID init = s_pEnv->GetMethodID(type, "<init>", signature);
    va_list args;
    va_start(args, signature);
    jobject made = s_pEnv->NewObjectV(type, init, args);
    va_end(args);
    failOnJavaException(className);
    s_pEnv->DeleteLocalRef(type);
    return made;
}

// For methods without parameters; the signature only varies in the return type.
jobject callObject(jobject target, const char* className, const char* name, const char* signature) {
    jclass type = findClass(className);
    jobject result = s_pEnv->CallObjectMethod(target, s_pEnv->GetMethodID(type, name, signature));
    failOnJavaException(name);
    s_pEnv->DeleteLocalRef(type);
    return result;
}

jclass s_music = nullptr;  // global references, from the test loader
jclass s_host = nullptr;   // null when the class path has none

// A class of the test loader (binary name, dots), as a global reference, or
// nullptr when it has no such class.
jclass loadTestClass(jobject loader, const char* binaryName) {
    jclass loaderClass = findClass("java/lang/ClassLoader");
    jmethodID loadClass = s_pEnv->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    jstring name = s_pEnv->NewStringUTF(binaryName);
    jobject found = s_pEnv->CallObjectMethod(loader, loadClass, name);
    // Has to be cleared before the next JNI call. A missing class is an allowed outcome here, so
    // it is not reported as a failure.
    if (s_pEnv->ExceptionCheck()) s_pEnv->ExceptionClear();  // ClassNotFoundException
    s_pEnv->DeleteLocalRef(name);
    s_pEnv->DeleteLocalRef(loaderClass);
    if (!found) return nullptr;
    // A local reference would be valid only on this thread and would be released with the others;
    // the global one serves every later test.
    auto global = static_cast<jclass>(s_pEnv->NewGlobalRef(found));
    s_pEnv->DeleteLocalRef(found);
    return global;
}

class JavaVmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Nothing of ours on the system class path: the test classes come
        // from a class loader of their own, as an app's classes do on
        // Android, so a FindClass that searches the system loader (what a
        // thread attached by native code gets) cannot find them.
        JavaVMOption options[] = {
            {const_cast<char*>("-Djava.class.path="), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureJvmOutput)},
        };
        // With ignoreUnrecognized false, a VM that does not know one of the options fails to
        // start, rather than running without the JNI checks the tests rely on.
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(std::size(options));
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        ASSERT_EQ(JNI_CreateJavaVM(&s_pVm, reinterpret_cast<void**>(&s_pEnv), &args), JNI_OK);

        // URLClassLoader treats a URL ending in a slash as a folder of classes and any other as a
        // jar file, so the URL must end in one.
        jstring folder = s_pEnv->NewStringUTF(QUOVANA_TEST_CLASSES "/");
        jobject file = newObject("java/io/File", "(Ljava/lang/String;)V", folder);
        jobject uri = callObject(file, "java/io/File", "toURI", "()Ljava/net/URI;");
        jobject url = callObject(uri, "java/net/URI", "toURL", "()Ljava/net/URL;");
        jclass urlClass = findClass("java/net/URL");
        jobjectArray urls = s_pEnv->NewObjectArray(1, urlClass, url);
        jobject loader = newObject("java/net/URLClassLoader", "([Ljava/net/URL;)V", urls);
        ASSERT_NE(loader, nullptr);
        s_music = loadTestClass(loader, "com.hlk.qov.QOVMusic");
        s_host = loadTestClass(loader, "com.hlk.qov.QOVActivity");
        // No Java frame will return and free these, so they are deleted by hand; otherwise they
        // would last as long as the main thread stays attached.
        for (jobject local : {static_cast<jobject>(folder), file, uri, url, static_cast<jobject>(urlClass),
                              static_cast<jobject>(urls), loader})
            s_pEnv->DeleteLocalRef(local);
        ASSERT_NE(s_music, nullptr);

        // The library is already mapped into this process (the test links
        // it); loading it from Java gives the VM its natives and runs
        // JNI_OnLoad, which is what must record the VM.
        ASSERT_EQ(qovJavaVM(), nullptr);
        // The null check just above and the match below together show that it is this load that
        // records the VM, not the linking.
        jmethodID load = s_pEnv->GetStaticMethodID(s_music, "load", "(Ljava/lang/String;)V");
        jstring path = s_pEnv->NewStringUTF(QUOVANA_LIBRARY_PATH);
        s_pEnv->CallStaticVoidMethod(s_music, load, path);
        failOnJavaException("QOVMusic.load");
        s_pEnv->DeleteLocalRef(path);
        ASSERT_EQ(qovJavaVM(), s_pVm);
    }
    // The VM is not destroyed: DestroyJavaVM waits for every Java thread,
    // and the process ends right after the tests anyway.
};

jclass hostClass() { return s_host; }

}  // namespace

JavaVM* vm() { return s_pVm; }
JNIEnv* env() { return s_pEnv; }

// Swapping under the lock hands over the text and empties the store in one step, so no output is
// lost or returned twice.
std::string takeJvmOutput() {
    std::lock_guard<std::mutex> lock(s_outputMutex);
    std::string out;
    out.swap(s_strOutput);
    return out;
}

// A high surrogate followed by a low one is joined first: D83C DFAE gives 0x10000 + 0xF000 + 0x3AE
// = 0x1F3AE, written as F0 9F 8E AE. The index moves on past the second unit. A surrogate without
// its partner falls through to the three-byte form.
std::string toUtf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Needs the host class to have been found. Calls are returned oldest first as the Java side lists
// them, and each element's local reference is freed inside the loop so that a list of a hundred
// calls does not pile them up.
std::vector<std::string> takeHostCalls() {
    std::vector<std::string> calls;
    jclass host = hostClass();
    jmethodID take = s_pEnv->GetStaticMethodID(host, "takeCalls", "()[Ljava/lang/String;");
    auto array = static_cast<jobjectArray>(s_pEnv->CallStaticObjectMethod(host, take));
    failOnJavaException("takeCalls");
    const jsize count = array ? s_pEnv->GetArrayLength(array) : 0;
    for (jsize i = 0; i < count; ++i) {
        auto call = static_cast<jstring>(s_pEnv->GetObjectArrayElement(array, i));
        calls.push_back(toUtf8(javaChars(s_pEnv, call)));
        s_pEnv->DeleteLocalRef(call);
    }
    s_pEnv->DeleteLocalRef(array);
    return calls;
}

void setHostFloat(const char* field, float value) {
    jclass host = hostClass();
    s_pEnv->SetStaticFloatField(host, s_pEnv->GetStaticFieldID(host, field, "F"), value);
}

void setHostBool(const char* field, bool value) {
    jclass host = hostClass();
    s_pEnv->SetStaticBooleanField(host, s_pEnv->GetStaticFieldID(host, field, "Z"), value ? JNI_TRUE : JNI_FALSE);
}

// A null value stores Java null, which is how tests switch a text setting off.
void setHostString(const char* field, const char* value) {
    jclass host = hostClass();
    jstring text = value ? s_pEnv->NewStringUTF(value) : nullptr;
    s_pEnv->SetStaticObjectField(host, s_pEnv->GetStaticFieldID(host, field, "Ljava/lang/String;"), text);
    if (text) s_pEnv->DeleteLocalRef(text);
}

bool hostLastCallerAlive() {
    jclass host = hostClass();
    const bool alive =
        s_pEnv->CallStaticBooleanMethod(host, s_pEnv->GetStaticMethodID(host, "lastCallerAlive", "()Z")) != JNI_FALSE;
    failOnJavaException("lastCallerAlive");
    return alive;
}

// Only needs the music class, not the host activity. Since the Java thread has finished on return,
// anything it queued is already there.
void reportPreloadFromJavaThread(const char* name) {
    jmethodID report = s_pEnv->GetStaticMethodID(s_music, "reportAndWait", "(Ljava/lang/String;)V");
    jstring text = name ? s_pEnv->NewStringUTF(name) : nullptr;
    s_pEnv->CallStaticVoidMethod(s_music, report, text);
    failOnJavaException("reportAndWait");
    if (text) s_pEnv->DeleteLocalRef(text);
}

}  // namespace jt

// A main of its own is needed to register the environment before the tests run; googletest takes
// ownership of the object and deletes it.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new jt::JavaVmEnvironment);
    return RUN_ALL_TESTS();
}
