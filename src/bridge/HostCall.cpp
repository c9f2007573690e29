#include "bridge/HostCall.h"

#include "bridge/JavaCall.h"
#include "engine/Log.h"

namespace qov {

bool runHostCall(const char* tag, const char* name, const char* signature, const HostArgument* arguments,
                 int argumentCount, HostAnswer answer, void* result) {
    // A null text has no Java string; the call is skipped like any other
    // call that cannot be made.
    for (int i = 0; i < argumentCount; ++i) {
        if (arguments[i].eKind == HostArgument::Kind::Text && !arguments[i].text) {
            qe::logPrint(qe::LogPriority::Debug, tag, "Not calling %s: its text argument is null", name);
            return false;
        }
    }
    return callJavaStatic(tag, name, signature, arguments, argumentCount, answer, result);
}

}  // namespace qov
