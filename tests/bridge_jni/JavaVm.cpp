#include "JavaVm.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "bridge/JniSupport.h"

namespace jt {
namespace {

JavaVM* s_pVm = nullptr;
JNIEnv* s_pEnv = nullptr;
std::mutex s_outputMutex;
std::string s_strOutput;

jint JNICALL captureJvmOutput(FILE* /*stream*/, const char* format, va_list args) {
    char buffer[4096];
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    std::fputs(buffer, stderr);
    std::lock_guard<std::mutex> lock(s_outputMutex);
    s_strOutput += buffer;
    return length;
}

void failOnJavaException(const char* what) {
    if (s_pEnv->ExceptionCheck()) {
        s_pEnv->ExceptionDescribe();
        s_pEnv->ExceptionClear();
        ADD_FAILURE() << "Java exception in " << what;
    }
}

jclass findClass(const char* name) {
    jclass found = s_pEnv->FindClass(name);
    failOnJavaException(name);
    return found;
}

std::u16string javaChars(JNIEnv* e, jstring text) {
    const jsize length = e->GetStringLength(text);
    std::u16string out(static_cast<size_t>(length), u'\0');
    e->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(out.data()));
    return out;
}

class JavaVmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string classPath = std::string("-Djava.class.path=") + QUOVANA_TEST_CLASSES;
        JavaVMOption options[] = {
            {classPath.data(), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureJvmOutput)},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(std::size(options));
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        ASSERT_EQ(JNI_CreateJavaVM(&s_pVm, reinterpret_cast<void**>(&s_pEnv), &args), JNI_OK);

        // The library is already mapped into this process (the test links
        // it); loading it from Java gives the VM its natives and runs
        // JNI_OnLoad, which is what must record the VM.
        ASSERT_EQ(qovJavaVM(), nullptr);
        jclass music = findClass("com/hlk/qov/QOVMusic");
        ASSERT_NE(music, nullptr);
        jmethodID load = s_pEnv->GetStaticMethodID(music, "load", "(Ljava/lang/String;)V");
        jstring path = s_pEnv->NewStringUTF(QUOVANA_LIBRARY_PATH);
        s_pEnv->CallStaticVoidMethod(music, load, path);
        failOnJavaException("QOVMusic.load");
        s_pEnv->DeleteLocalRef(path);
        s_pEnv->DeleteLocalRef(music);
        ASSERT_EQ(qovJavaVM(), s_pVm);
    }
    // The VM is not destroyed: DestroyJavaVM waits for every Java thread,
    // and the process ends right after the tests anyway.
};

jclass hostClass() { return findClass("com/hlk/qov/QOVActivity"); }

}  // namespace

JavaVM* vm() { return s_pVm; }
JNIEnv* env() { return s_pEnv; }

std::string takeJvmOutput() {
    std::lock_guard<std::mutex> lock(s_outputMutex);
    std::string out;
    out.swap(s_strOutput);
    return out;
}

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
    s_pEnv->DeleteLocalRef(host);
    return calls;
}

void setHostFloat(const char* field, float value) {
    jclass host = hostClass();
    s_pEnv->SetStaticFloatField(host, s_pEnv->GetStaticFieldID(host, field, "F"), value);
    s_pEnv->DeleteLocalRef(host);
}

void setHostBool(const char* field, bool value) {
    jclass host = hostClass();
    s_pEnv->SetStaticBooleanField(host, s_pEnv->GetStaticFieldID(host, field, "Z"), value ? JNI_TRUE : JNI_FALSE);
    s_pEnv->DeleteLocalRef(host);
}

void setHostString(const char* field, const char* value) {
    jclass host = hostClass();
    jstring text = value ? s_pEnv->NewStringUTF(value) : nullptr;
    s_pEnv->SetStaticObjectField(host, s_pEnv->GetStaticFieldID(host, field, "Ljava/lang/String;"), text);
    if (text) s_pEnv->DeleteLocalRef(text);
    s_pEnv->DeleteLocalRef(host);
}

bool hostLastCallerAlive() {
    jclass host = hostClass();
    const bool alive =
        s_pEnv->CallStaticBooleanMethod(host, s_pEnv->GetStaticMethodID(host, "lastCallerAlive", "()Z")) != JNI_FALSE;
    failOnJavaException("lastCallerAlive");
    s_pEnv->DeleteLocalRef(host);
    return alive;
}

void reportPreloadFromJavaThread(const char* name) {
    jclass music = findClass("com/hlk/qov/QOVMusic");
    jmethodID report = s_pEnv->GetStaticMethodID(music, "reportAndWait", "(Ljava/lang/String;)V");
    jstring text = name ? s_pEnv->NewStringUTF(name) : nullptr;
    s_pEnv->CallStaticVoidMethod(music, report, text);
    failOnJavaException("reportAndWait");
    if (text) s_pEnv->DeleteLocalRef(text);
    s_pEnv->DeleteLocalRef(music);
}

}  // namespace jt

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new jt::JavaVmEnvironment);
    return RUN_ALL_TESTS();
}
