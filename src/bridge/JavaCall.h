#pragma once
// The half of a host call that talks to the Java VM. A build without the JNI
// headers has a stand-in that fails every call as if no VM were recorded.

#include "bridge/HostCall.h"

namespace qov {

inline constexpr const char* kNoJavaVmMessage = "Failed to get the JNI environment: no Java VM is recorded";

// runHostCall after its arguments were checked: every text is non-null.
bool callJavaStatic(const char* tag, const char* name, const char* signature, const HostArgument* arguments,
                    int argumentCount, HostAnswer answer, void* result);

}  // namespace qov
