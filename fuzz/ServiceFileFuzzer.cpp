// The service-file reader: a LocalService on a directory whose service.xml
// is the input. What it reads must be a sane profile (progress 0 to 100,
// at most ten scores, best first), and must survive being written back: a
// new record is added, submitted, and a second service reads the same
// profile plus that record.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "host/LocalService.h"

namespace {

std::string g_strDirectory;

void checkProfile(const qhost::LocalService& service) {
    for (const auto& record : service.achievements()) {
        QFUZZ_CHECK(!record.strId.empty());
        QFUZZ_CHECK(record.fPercent >= 0.0f && record.fPercent <= 100.0f);  // false for NaN too
        QFUZZ_CHECK(service.isUnlocked(record.strId) == record.bUnlocked);
        QFUZZ_CHECK(service.percentComplete(record.strId) == record.fPercent);
    }
    const std::vector<std::uint64_t>& scores = service.bestScores();
    QFUZZ_CHECK(scores.size() <= static_cast<std::size_t>(qhost::LocalService::kBestScoreCount));
    QFUZZ_CHECK(std::is_sorted(scores.begin(), scores.end(), std::greater<>()));
    QFUZZ_CHECK(!service.hasUnsavedChanges());
    QFUZZ_CHECK(service.isUserLoggedIn());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qfuzz::quietLog();
    g_strDirectory = qfuzz::scratchSubdirectory("service");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qfuzz::writeFile(g_strDirectory + "/" + qhost::LocalService::kFileName, data, size);

    std::vector<qhost::LocalService::AchievementRecord> before;
    std::vector<std::uint64_t> scoresBefore;
    std::string added = "fuzz.added";
    {
        qhost::LocalService service(g_strDirectory);
        checkProfile(service);
        before = service.achievements();
        scoresBefore = service.bestScores();
        auto known = [&](const std::string& id) {
            return std::any_of(before.begin(), before.end(), [&](const auto& r) { return r.strId == id; });
        };
        while (known(added)) added += "+";
        service.updateAchievementPercentage(added, 50.0f);
        QFUZZ_CHECK(service.hasUnsavedChanges());
        QFUZZ_CHECK(service.submitData());
        QFUZZ_CHECK(!service.hasUnsavedChanges());
    }

    qhost::LocalService again(g_strDirectory);
    checkProfile(again);
    QFUZZ_CHECK(again.percentComplete(added) == 50.0f && !again.isUnlocked(added));
    std::vector<qhost::LocalService::AchievementRecord> after = again.achievements();
    after.erase(std::remove_if(after.begin(), after.end(), [&](const auto& r) { return r.strId == added; }),
                after.end());
    QFUZZ_CHECK(after.size() == before.size());
    for (std::size_t i = 0; i < after.size() && i < before.size(); ++i) {
        QFUZZ_CHECK(after[i].strId == before[i].strId);
        QFUZZ_CHECK(after[i].bUnlocked == before[i].bUnlocked);
        // Progress is written with six significant digits.
        QFUZZ_CHECK(std::fabs(after[i].fPercent - before[i].fPercent) <= 1e-4f);
    }
    QFUZZ_CHECK(again.bestScores() == scoresBefore);
    return 0;
}
