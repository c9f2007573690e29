#pragma once
// The one call sequence every exported bridge function runs: look the method
// up, turn the arguments into JNI values, call, clean up. A host method is
// described once (HostMethods.h); its result kind picks the JNI call. Nothing
// here needs the JNI headers, so a build without them keeps the bridges (every
// call then fails as it does with no Java VM).

#include <array>
#include <type_traits>

namespace qov {

// A static method of the host activity and what the call answers when it
// cannot be made.
template <typename R>
struct HostMethod {
    const char* tag;  // log tag of the bridge that owns it
    const char* name;
    const char* signature;  // JNI signature
    R failureResult;
};

template <>
struct HostMethod<void> {
    const char* tag;
    const char* name;
    const char* signature;
};

// One argument of a host call: text goes as a new Java string, a float as the
// JNI float, a flag as the JNI boolean.
struct HostArgument {
    enum class Kind { Text, Float, Flag } eKind;
    const char* text = nullptr;
    float value = 0.0f;
    bool flag = false;

    HostArgument(const char* t) : eKind(Kind::Text), text(t) {}
    HostArgument(float v) : eKind(Kind::Float), value(v) {}
    HostArgument(bool b) : eKind(Kind::Flag), flag(b) {}
};

inline constexpr int kMaxHostArguments = 2;

// What a host method answers, which picks the JNI call that makes it.
enum class HostAnswer { Nothing, Float, Flag };

// Makes the static call and stores its answer in `result` (a float or a
// bool, as `answer` says; null for Nothing). False, with the reason logged,
// when the call could not be made or the Java method threw; `result` is then
// untouched.
bool runHostCall(const char* tag, const char* name, const char* signature, const HostArgument* arguments,
                 int argumentCount, HostAnswer answer, void* result);

// True when a Java host loaded the library and handed over its VM.
bool javaHostPresent();

template <typename R>
constexpr HostAnswer hostAnswerOf() {
    if constexpr (std::is_void_v<R>) {
        return HostAnswer::Nothing;
    } else if constexpr (std::is_same_v<R, float>) {
        return HostAnswer::Float;
    } else {
        static_assert(std::is_same_v<R, bool>, "host methods answer nothing, a float or a boolean");
        return HostAnswer::Flag;
    }
}

template <typename R, typename... Args>
R callHostStatic(const HostMethod<R>& method, Args... args) {
    static_assert(sizeof...(Args) <= kMaxHostArguments);
    const std::array<HostArgument, sizeof...(Args)> arguments{HostArgument(args)...};
    const int count = static_cast<int>(arguments.size());
    if constexpr (std::is_void_v<R>) {
        runHostCall(method.tag, method.name, method.signature, arguments.data(), count, HostAnswer::Nothing, nullptr);
    } else {
        R result = method.failureResult;
        R answer{};
        if (runHostCall(method.tag, method.name, method.signature, arguments.data(), count, hostAnswerOf<R>(), &answer))
            result = answer;
        return result;
    }
}

}  // namespace qov
