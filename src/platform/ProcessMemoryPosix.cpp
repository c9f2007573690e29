#include "platform/ProcessMemory.h"

#include <sys/resource.h>

namespace qe {

long peakResidentKilobytes() {
    struct rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;
}

}  // namespace qe
