/*
 * Runs the verifier program in a limited child process and turns its exit status and output into a
 * verdict. runVerifier writes the replay to a temporary folder, hands the work to runChild, then
 * judges the returned Output in a fixed order: start failure, timeout, signal, success lines,
 * failure line, complaint. A fault of the machine is thrown, while a run that goes wrong ends as a
 * rejection with a reason. readVerifierBuild starts the same program to learn its versions, which
 * sameBuild compares with a replay's header.
 */
#include "server/Verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <vector>

#include "server/Log.h"

namespace fs = std::filesystem;

namespace qsrv {

namespace {

struct Output {
    // The raw wait status, to be read with WIFEXITED and its kin; it tells about the program only
    // when started is true.
    int status = -1;
    bool timedOut = false;
    std::string out, err;
    double wall = 0, cpu = 0;
    bool started = false;
    std::string startError;
};

// Runs argv with the limits; collects its output.
Output runChild(const std::vector<std::string>& args, const std::vector<std::string>& env, const VerifierLimits& limits,
                bool isolate) {
    Output result;
    // Both arrays are built before the fork, since allocating memory in the child of a threaded
    // process could deadlock. They point into args and env, which outlive the call.
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // The third pipe carries only an exec error: a successful exec closes its write end, and the
    // parent then reads nothing from it.
    int outPipe[2], errPipe[2], failPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) || pipe2(errPipe, O_CLOEXEC) || pipe2(failPipe, O_CLOEXEC)) {
        result.startError = std::string("cannot make a pipe: ") + std::strerror(errno);
        return result;
    }
    const auto begin = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        result.startError = std::string("cannot start the verifier: ") + std::strerror(errno);
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1], failPipe[0], failPipe[1]}) close(fd);
        return result;
    }
    if (pid == 0) {
        // Only system calls from here to exec: the parent has threads.
        setpgid(0, 0);
        // The copies dup2 makes lose close-on-exec, so they stay open across the exec while the
        // pipes' own descriptors do not.
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) dup2(devNull, 0);
        const int failFd = failPipe[1];
        // Every descriptor but 0-2 and the exec-failure pipe (close on exec) goes.
        syscall(SYS_close_range, 3u, static_cast<unsigned>(failFd) - 1, 0u);
        syscall(SYS_close_range, static_cast<unsigned>(failFd) + 1, ~0u, 0u);
        if (isolate && unshare(CLONE_NEWNET) != 0) {
            // Without root: a user namespace of its own makes a network one possible.
            unshare(CLONE_NEWUSER | CLONE_NEWNET);
        }
        // The kernel counts this limit in whole seconds, so a fraction is rounded up: 30.2 gives
        // 31, and 30 stays 30.
        const rlim_t cpu = static_cast<rlim_t>(limits.cpuSeconds + 0.999);
        // The soft limit sends SIGXCPU; a child that survives it gets SIGKILL at the hard limit
        // one second later.
        rlimit r{cpu, cpu + 1};
        setrlimit(RLIMIT_CPU, &r);
        r = {limits.addressSpaceBytes, limits.addressSpaceBytes};
        setrlimit(RLIMIT_AS, &r);
        r = {0, 0};
        setrlimit(RLIMIT_CORE, &r);
        r = {64u << 20, 64u << 20};
        setrlimit(RLIMIT_FSIZE, &r);
        execve(argv[0], argv.data(), envp.data());
        const int code = errno;
        if (write(failFd, &code, sizeof code) < 0) {
        }
        // _exit skips the exit handlers and the buffered output copied from the parent, which exit
        // would run and write a second time.
        _exit(127);
    }
    // The parent's copies of the write ends must go, or the reads below would never see end of
    // file.
    close(outPipe[1]);
    close(errPipe[1]);
    close(failPipe[1]);
    const auto deadline = begin + std::chrono::duration<double>(limits.wallSeconds);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            // The group takes in the child's own children; the second kill covers a child that has
            // not reached setpgid yet.
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                // Past 1 MiB the data is still read but dropped, so a talkative child does not
                // block on a full pipe. The size is tested before the append, so a sink can end up
                // to 4095 bytes over.
                if (sinks[i]->size() < (1u << 20)) sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                // poll skips a negative descriptor, so a finished stream is not reported again
                // while the other one goes on.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    rusage usage{};
    // wait4 also gives the CPU time the child used, which waitpid would not; it is called again
    // when a signal interrupts it.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    kill(-pid, SIGKILL);  // anything it left behind in its group
    int execError = 0;
    // A whole int here is the errno of a failed exec; end of file counts as a start.
    if (read(failPipe[0], &execError, sizeof execError) == static_cast<ssize_t>(sizeof execError))
        result.startError = "cannot run the verifier " + args[0] + ": " + std::strerror(execError);
    else
        result.started = true;
    close(failPipe[0]);
    result.status = status;
    result.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    result.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return result;
}

// The child gets just these variables and nothing of the service's own environment. The dummy
// drivers let SDL run without sound or display.
std::vector<std::string> childEnvironment(const std::string& home) {
    return {"PATH=/usr/bin:/bin",    "HOME=" + home,          "XDG_DATA_HOME=" + home,
            "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=dummy", "LC_ALL=C.UTF-8"};
}

// A private folder for one run, removed after.
struct TempFolder {
    // Empty when the folder could not be made; the destructor then removes nothing.
    std::string path;
    TempFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/quovana-verify.XXXXXX";
        // mkdtemp writes the chosen name over the X's in place, so it needs a buffer it may
        // change.
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
};

std::string lastLine(const std::string& text) {
    // Line ends at the tail are skipped first, so text that closes with blank lines still gives
    // its last written line.
    std::size_t end = text.find_last_not_of("\r\n");
    if (end == std::string::npos) return {};
    const std::size_t begin = text.rfind('\n', end);
    return text.substr(begin == std::string::npos ? 0 : begin + 1,
                       end - (begin == std::string::npos ? 0 : begin + 1) + 1);
}

std::string clip(std::string s) {
    // With the dots, the result has at most 303 bytes.
    if (s.size() > 300) s = s.substr(0, 300) + "...";
    return s;
}

}  // namespace

std::optional<VerifierBuild> readVerifierBuild(const std::string& program, std::string& error) {
    TempFolder home;
    VerifierLimits limits;
    limits.wallSeconds = 20;
    const Output o = runChild({program, "--version"}, childEnvironment(home.path), limits, false);
    if (!o.started) {
        error = o.startError;
        return std::nullopt;
    }
    // A child killed at the 20-second limit did not exit by itself, so a timeout is reported here
    // too.
    if (!WIFEXITED(o.status) || WEXITSTATUS(o.status) != 0) {
        error = program + " --version failed";
        return std::nullopt;
    }
    VerifierBuild build;
    std::smatch m;
    static const std::regex version("^quovana ([^\\s]+)", std::regex::multiline);
    static const std::regex physics("^physics build ([^\\s]+)", std::regex::multiline);
    if (!std::regex_search(o.out, m, version)) {
        error = program + " --version does not say its version";
        return std::nullopt;
    }
    build.gameVersion = m[1];
    // A missing physics line is no error: the field stays empty, and sameBuild then accepts only
    // headers whose physics build is empty too.
    if (std::regex_search(o.out, m, physics)) build.physicsBuild = m[1];
    return build;
}

bool sameBuild(const qov::replay::Header& header, const VerifierBuild& build, std::string& reason) {
    // Both strings must match exactly. The game version is compared first, so it is the one named
    // when both differ.
    if (header.gameVersion != build.gameVersion) {
        reason = "recorded by Quovana " + header.gameVersion + "; this server verifies Quovana " + build.gameVersion;
        return false;
    }
    if (header.physicsBuild != build.physicsBuild) {
        reason = "recorded with physics build " + header.physicsBuild + " (" + header.platform +
                 "); this server verifies physics build " + build.physicsBuild;
        return false;
    }
    return true;
}

Verdict runVerifier(const std::string& program, const std::string& bytes, const VerifierLimits& limits) {
    Verdict v;
    // Each return below is a rejection unless the state is changed, which takes exit code 0, a
    // score line and a verified line together.
    v.state = "rejected";
    TempFolder folder;
    if (folder.path.empty()) throw std::runtime_error("cannot make a folder for the verifier");
    // The file's name is ours: nothing the client sent reaches a path.
    const std::string file = folder.path + "/replay.qovr";
    const std::string data = folder.path + "/data";
    {
        // The stream lives in a block of its own so that it is closed, and its buffer flushed,
        // before the child opens the file.
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write the replay for the verifier");
    }
    mkdir(data.c_str(), 0700);
    const Output o = runChild({program, "--headless", "--replay", file, "--verify", "--data-dir", data},
                              childEnvironment(folder.path), limits, true);
    v.wallSeconds = o.wall;
    v.cpuSeconds = o.cpu;
    // Thrown rather than returned as a verdict, so the caller can give the job back instead of
    // blaming the replay.
    if (!o.started) throw std::runtime_error(o.startError);
    // Tested before the signal, because the parent's own kill at the deadline also shows as
    // SIGKILL, which below is read as the CPU limit.
    if (o.timedOut) {
        v.reason =
            "verification took longer than the limit of " + std::to_string(static_cast<int>(limits.wallSeconds)) + " s";
        return v;
    }
    if (WIFSIGNALED(o.status)) {
        const int sig = WTERMSIG(o.status);
        v.reason = sig == SIGXCPU || sig == SIGKILL ? "verification used more than its CPU-time limit"
                                                    : std::string("the verifier stopped on signal ") + strsignal(sig);
        return v;
    }
    const int code = WEXITSTATUS(o.status);
    static const std::regex scoreLine("^replay: score ([0-9]+), tags [0-9]+, best chain [0-9]+;",
                                      std::regex::multiline);
    static const std::regex playLine(" frames, ([0-9.]+) s of play");
    static const std::regex verifiedLine("^replay: verified:", std::regex::multiline);
    static const std::regex failedLine("^replay: does not verify: (.*)$", std::regex::multiline);
    std::smatch m;
    if (code == 0 && std::regex_search(o.out, m, scoreLine)) {
        const std::string digits = m[1];
        std::smatch play;
        if (std::regex_search(o.out, play, playLine)) v.gameSeconds = std::strtod(play.str(1).c_str(), nullptr);
        // Eighteen digits reach at most 999999999999999999, which fits in 64 bits; a longer score
        // is not verified and falls through to the reasons below.
        if (std::regex_search(o.out, verifiedLine) && digits.size() <= 18) {
            v.state = "verified";
            v.score = std::strtoll(digits.c_str(), nullptr, 10);
            return v;
        }
    }
    if (code == 1 && std::regex_search(o.out, m, failedLine)) {
        v.reason = clip(m[1]);
        return v;
    }
    // Its own complaint ("quovana: ...") rather than a log line after it.
    std::string said;
    // Goes through the error output line by line and keeps the last match; 9 is the length of the
    // prefix, so "quovana: bad file" leaves "bad file". Without a match the last line serves, and
    // without that the exit code.
    for (std::size_t at = 0; at < o.err.size();) {
        std::size_t end = o.err.find('\n', at);
        if (end == std::string::npos) end = o.err.size();
        if (o.err.compare(at, 9, "quovana: ") == 0) said = o.err.substr(at + 9, end - at - 9);
        at = end + 1;
    }
    if (said.empty()) said = lastLine(o.err);
    v.reason = clip(said.empty() ? "the verifier failed (exit " + std::to_string(code) + ")" : said);
    return v;
}

VerifierLimits limitsFor(const qov::replay::Replay& replay, const VerifierLimits& base, double leaseSeconds) {
    double play = 0;
    for (const qov::replay::Step& step : replay.steps)
        if (step.kind == qov::replay::Step::Kind::Frames) play += static_cast<double>(step.dt) * step.count;
    VerifierLimits out = base;
    // With the default limits, 900 s of play add 30 s: the CPU limit goes from 30 to 60 s and the
    // wall clock from 45 to 105 s. A 600 s lease caps the wall clock at 480 s, which leaves a
    // fifth of it for the rest of the job.
    const double extra = play / 30.0;
    out.cpuSeconds = base.cpuSeconds + extra;
    out.wallSeconds = std::min(base.wallSeconds + 2 * extra, 0.8 * leaseSeconds);
    // A short lease can push the wall clock below the CPU limit, which then follows it down: in
    // that example a 50 s lease gives 40 s for both.
    out.cpuSeconds = std::min(out.cpuSeconds, out.wallSeconds);
    return out;
}

bool networkIsolation() {
    const pid_t pid = fork();
    // Tried in a child, since unshare would move this process itself into the new namespace. The
    // two attempts are those runChild makes.
    if (pid == 0) _exit(unshare(CLONE_NEWNET) == 0 || unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0 ? 0 : 1);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string defaultVerifier(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = argv0;
    const fs::path dir = self.parent_path();
    // For a program in /opt/q/bin this tries /opt/q/bin/quovana, then /opt/q/games/quovana. If
    // neither exists the first is returned anyway, and the error from starting it names that path.
    for (const fs::path& candidate : {dir / "quovana", dir.parent_path() / "games" / "quovana"})
        if (fs::exists(candidate, ec)) return candidate.string();
    return (dir / "quovana").string();
}

}  // namespace qsrv
