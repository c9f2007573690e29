#pragma once
// A server process on 127.0.0.1 for the tests: started with its arguments,
// it prints the free port it took on its first line; stopped (SIGTERM, then
// waited for) when this goes.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace qt {

class LocalServer {
public:
    explicit LocalServer(const std::vector<std::string>& argv) {
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        std::string line;
        char c = 0;
        while (m_pid > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        m_iPort = std::atoi(line.c_str());
    }
    ~LocalServer() { stop(); }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    void stop() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    int port() const { return m_iPort; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_iPort); }

private:
    pid_t m_pid = -1;
    int m_iPort = 0;
};

// The recorded service's script, beside this file.
inline std::string recordedServiceScript() {
    return std::string(QUOVANA_SOURCE_DIR) + "/tests/service/recorded_service.py";
}

}  // namespace qt
