// A build without the JNI headers has no Java host to reach: every call
// fails the way it does when no VM was recorded, so the desktop's own host
// (installed by the program) is the one the bridges use.
#include "bridge/JavaCall.h"
#include "engine/Log.h"

namespace qov {

bool javaHostPresent() { return false; }

bool callJavaStatic(const char* tag, const char* /*name*/, const char* /*signature*/, const HostArgument* /*arguments*/,
                    int /*argumentCount*/, HostAnswer /*answer*/, void* /*result*/) {
    qe::logPrint(qe::LogPriority::Debug, tag, "%s", kNoJavaVmMessage);
    return false;
}

}  // namespace qov
