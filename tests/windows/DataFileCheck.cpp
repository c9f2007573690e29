// The Windows data files, checked under Wine (scripts/windows --check runs
// it): replacing a file that exists, paths outside ASCII, what is refused,
// the stale temporaries and the folder lock. Prints one line per failure;
// exits 1 on any.
#include <windows.h>

#include <cstdio>
#include <string>

#include "engine/DataFile.h"
#include "engine/DataFolderLock.h"
#include "engine/WideText.h"

namespace {

int s_iFailures = 0;

void expect(bool ok, const std::string& what) {
    if (ok) return;
    std::printf("FAILED: %s\n", what.c_str());
    ++s_iFailures;
}

std::string read(const std::string& path, qe::DataFileStatus& status, std::string& why) {
    std::string contents;
    status = qe::readDataFile(path, contents, why);
    return contents;
}

bool exists(const std::string& path) { return GetFileAttributesW(qe::widen(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: DataFileCheck EMPTY-FOLDER\n");
        return 2;
    }
    // A player's name in the path: the wide calls must see these letters.
    const std::string folder = std::string(argv[1]) + "\\Sp\xC3\xA9l\xC3\xA9r \xE6\x97\xA5\xE6\x9C\xAC";
    const std::string file = folder + "\\settings.xml";
    qe::DataFileStatus status{};
    std::string why;

    read(file, status, why);
    expect(status == qe::DataFileStatus::Absent, "a file not yet written reads as absent");
    expect(qe::replaceDataFile(file, "first"), "the first save");
    expect(exists(folder), "the folder has its UTF-8 name");
    // rename() fails here when the file exists; every save after the first must not.
    expect(qe::replaceDataFile(file, "second"), "a save over the first");
    expect(read(file, status, why) == "second" && status == qe::DataFileStatus::Read,
           "the second save is what reads back");

    CreateDirectoryW(qe::widen(folder + "\\scores.xml").c_str(), nullptr);
    read(folder + "\\scores.xml", status, why);
    expect(status == qe::DataFileStatus::Unusable && why == "a directory", "a directory is refused (" + why + ")");
    expect(!qe::replaceDataFile(folder + "\\scores.xml", "x"), "a directory is not replaced");

    const std::string dead = file + ".tmp-999999999.aaaaaa";
    const std::string live = file + ".tmp-" + std::to_string(GetCurrentProcessId()) + ".bbbbbb";
    for (const std::string& temp : {dead, live}) {
        const HANDLE h = CreateFileW(qe::widen(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        CloseHandle(h);
    }
    expect(qe::replaceDataFile(file, "third"), "the third save");
    expect(!exists(dead), "a dead writer's temporary file is cleared");
    expect(exists(live), "a live writer's temporary file is left");

    // Links need a privilege on Windows; Wine says it made one and makes
    // nothing. Skipped without one.
    const std::string target = folder + "\\elsewhere.txt";
    const std::string link = folder + "\\service.xml";
    qe::replaceDataFile(target, "not ours");
    if (CreateSymbolicLinkW(qe::widen(link).c_str(), qe::widen(target).c_str(), 0) && exists(link)) {
        read(link, status, why);
        expect(status == qe::DataFileStatus::Unusable && why == "a symbolic link", "a link is refused (" + why + ")");
        expect(qe::replaceDataFile(link, "ours"), "a save over a link");
        expect(read(target, status, why) == "not ours", "the link's target is untouched");
        expect(read(link, status, why) == "ours", "the link itself was replaced");
    } else {
        std::printf("skipped: no symbolic links here\n");
    }

    {
        qe::DataFolderLock first(folder);
        expect(first.held(), "the lock is taken");
        qe::DataFolderLock second(folder);
        expect(!second.held(), "a second holder waits and goes on without it");
    }
    qe::DataFolderLock again(folder);
    expect(again.held(), "the lock is free once released");

    std::printf("%s\n", s_iFailures ? "data files: failures" : "data files: every check passed");
    return s_iFailures ? 1 : 0;
}
