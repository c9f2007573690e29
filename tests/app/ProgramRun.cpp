/*
 * Runs the program in a forked child and returns its exit code and text once it has ended. The
 * child changes its own environment and points its standard streams at files before execv; the
 * parent waits first and reads the files afterwards. Files, unlike pipes, cannot fill up and block
 * a child that prints a lot while the parent is still waiting.
 */
#include "app/ProgramRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "engine/Resources.h"
#include "support/TestSupport.h"

namespace dt {

namespace {

std::string readAll(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    qe::readWholeFile(path, bytes);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

std::vector<std::string> ProgramResult::errLines(const std::string& text) const {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.find(text) != std::string::npos) lines.push_back(line);
    return lines;
}

ProgramResult runProgram(const std::vector<std::string>& args, const EnvChanges& env, const std::string& stdoutTo) {
    const std::string dir = qt::makeTempDirectory("program");
    const std::string outPath = dir + "/out.txt", errPath = dir + "/err.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const auto& [name, value] : env) {
            if (value.empty())
                ::unsetenv(name.c_str());
            else
                ::setenv(name.c_str(), value.c_str(), 1);
        }
        const int out = ::open((stdoutTo.empty() ? outPath : stdoutTo).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char*> argv;
        std::string exe = QUOVANA_EXE;
        argv.push_back(exe.data());
        std::vector<std::string> copy = args;
        // execv takes pointers to writable characters; copy is complete before they are taken, so
        // no later growth moves the strings.
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    ProgramResult result;
    int status = 0;
    // A failed fork or a child ended by a signal keeps the -1, while a failed execv shows as 127.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (stdoutTo.empty()) result.out = readAll(outPath);
    result.err = readAll(errPath);
    return result;
}

}  // namespace dt
