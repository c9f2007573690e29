#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "engine/DataFile.h"
#include "engine/Log.h"
#include "engine/WideText.h"

// The same rules as on Linux in the system's own calls: a link (any
// reparse point), a directory or a device at a file's name is neither read
// nor followed, and a file is replaced by moving a freshly made one over it.
// Paths are UTF-8, handed to the wide-character calls.

namespace qe {

namespace {

constexpr LONGLONG kMaxDataFileBytes = 16 * 1024 * 1024;

std::string systemMessage(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length && text ? std::wstring(text, length) : L"error " + std::to_wstring(error);
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
        message.pop_back();
    return narrow(message);
}

std::string directoryOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(widen(path)).parent_path();
    return parent.empty() ? "." : narrow(parent.wstring());
}

std::string largerThan() { return "larger than " + std::to_string(kMaxDataFileBytes / (1024 * 1024)) + " MiB"; }

}  // namespace

namespace {

// Clears in `directory` the temporary files "<name>.tmp-<pid>" and
// "<name>.tmp-<pid>.<suffix>" of writers that are gone (a process id the
// system no longer knows), for each name that `ours` accepts. DeleteFileW
// removes a link itself, never what it points at, and never a directory.
template <typename Ours>
void removeStaleIn(const std::string& directory, Ours ours) {
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW(widen(directory + "\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return;
    std::vector<std::wstring> stale;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::wstring name = entry.cFileName;
        const std::size_t mark = name.rfind(L".tmp-");
        if (mark == std::wstring::npos || mark == 0 || !ours(narrow(name.substr(0, mark)))) continue;
        const std::wstring rest = name.substr(mark + 5);
        const std::wstring digits = rest.substr(0, rest.find(L'.'));
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of(L"0123456789") != std::wstring::npos)
            continue;
        const DWORD pid = static_cast<DWORD>(std::wcstoul(digits.c_str(), nullptr, 10));
        if (pid == 0 || pid == GetCurrentProcessId()) continue;
        if (const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
            DWORD code = 0;
            const bool running = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
            CloseHandle(process);
            if (running) continue;
        } else if (GetLastError() != ERROR_INVALID_PARAMETER) {
            continue;  // there, but not ours to look at
        }
        stale.push_back(name);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    const std::wstring folder = widen(directory) + L"\\";
    for (const std::wstring& name : stale) DeleteFileW((folder + name).c_str());
}

// A new file at a fresh, unguessable name beside `path`: CREATE_NEW fails
// on anything already there, a planted link included.
HANDLE createTemporary(const std::string& path, std::string& temp) {
    static std::mt19937 s_names{std::random_device{}()};
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%06x", static_cast<unsigned>(s_names() & 0xffffff));
        temp = path + ".tmp-" + std::to_string(GetCurrentProcessId()) + "." + suffix;
        file = CreateFileW(widen(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    return file;
}

}  // namespace

void removeStaleTemporaries(const std::string& path) {
    const std::string file = narrow(std::filesystem::path(widen(path)).filename().wstring());
    removeStaleIn(directoryOf(path), [&file](const std::string& name) { return name == file; });
}

void removeStaleTemporaries(const std::string& directory, const std::string& prefix, const std::string& suffix) {
    removeStaleIn(directory, [&](const std::string& name) {
        return name.size() >= prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
               name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    });
}

DataFileStatus readDataFile(const std::string& path, std::string& contents, std::string& why) {
    contents.clear();
    why.clear();
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, which is then
    // refused; FILE_FLAG_BACKUP_SEMANTICS lets a directory open, to say so.
    const HANDLE file = CreateFileW(
        widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return DataFileStatus::Absent;
        why = systemMessage(error);
        return DataFileStatus::Unusable;
    }
    DataFileStatus status = DataFileStatus::Read;
    BY_HANDLE_FILE_INFORMATION info{};
    const DWORD type = GetFileType(file);
    if (type != FILE_TYPE_DISK) {
        why = type == FILE_TYPE_PIPE ? "a pipe" : type == FILE_TYPE_CHAR ? "a character device" : "not a regular file";
        status = DataFileStatus::Unusable;
    } else if (!GetFileInformationByHandle(file, &info)) {
        why = systemMessage(GetLastError());
        status = DataFileStatus::Unusable;
    } else if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        why = "a symbolic link";
        status = DataFileStatus::Unusable;
    } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        why = "a directory";
        status = DataFileStatus::Unusable;
    } else {
        const LONGLONG size = (static_cast<LONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        if (size > kMaxDataFileBytes) {
            why = largerThan();
            status = DataFileStatus::Unusable;
        } else {
            contents.reserve(static_cast<size_t>(size));
            char buffer[16384];
            for (;;) {
                DWORD got = 0;
                if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
                    why = systemMessage(GetLastError());
                    status = DataFileStatus::Unusable;
                    break;
                }
                if (got == 0) break;
                contents.append(buffer, got);
                if (contents.size() > static_cast<size_t>(kMaxDataFileBytes)) {
                    why = largerThan();
                    status = DataFileStatus::Unusable;
                    break;
                }
            }
        }
    }
    CloseHandle(file);
    if (status != DataFileStatus::Read) contents.clear();
    return status;
}

bool replaceDataFile(const std::string& path, const std::string& contents) {
    const std::string directory = directoryOf(path);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(widen(directory)), ec);
    std::string temp;
    const HANDLE file = createTemporary(path, temp);
    if (file == INVALID_HANDLE_VALUE) {
        logPrint(LogPriority::Error, kDefaultLogTag, "Cannot write %s: %s", temp.c_str(),
                 systemMessage(GetLastError()).c_str());
        return false;
    }
    bool written = true;
    for (size_t done = 0; written && done < contents.size();) {
        DWORD put = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(contents.size() - done, 1 << 20));
        written = WriteFile(file, contents.data() + done, chunk, &put, nullptr) && put > 0;
        done += put;
    }
    written = written && FlushFileBuffers(file);
    DWORD error = written ? 0 : GetLastError();
    CloseHandle(file);
    // Replaces whatever entry is at the path (a link is replaced, not
    // followed), fails on a directory, and returns only once the move is on
    // the disk.
    if (written &&
        !MoveFileExW(widen(temp).c_str(), widen(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        written = false;
        error = GetLastError();
    }
    if (!written) {
        logPrint(LogPriority::Error, kDefaultLogTag, "Cannot replace %s: %s", path.c_str(),
                 systemMessage(error).c_str());
        DeleteFileW(widen(temp).c_str());
        return false;
    }
    removeStaleTemporaries(path);
    return true;
}

bool dataFolderWritable(const std::string& path, std::string& why) {
    const std::string directory = directoryOf(path);
    const std::filesystem::path folder(widen(directory));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        why = "the data folder " + directory + " could not be made (" + ec.message() + ")";
        return false;
    }
    if (!std::filesystem::is_directory(folder, ec)) {
        why = "the data folder " + directory + " could not be made (something else is at its name)";
        return false;
    }
    // Named as a writer's temporary file is, so one left by a kill here is
    // cleared by the next write.
    std::string probe;
    const HANDLE file = createTemporary(path, probe);
    if (file == INVALID_HANDLE_VALUE) {
        why = "the data folder " + directory + " cannot be written (" + systemMessage(GetLastError()) + ")";
        return false;
    }
    CloseHandle(file);
    DeleteFileW(widen(probe).c_str());
    return true;
}

}  // namespace qe
