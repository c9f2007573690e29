// Load for quovana-server: C connections on keep-alive, each sending one
// request after another for S seconds, and the requests' latencies.
//   server_load PORT CONNECTIONS SECONDS GET PATH
//   server_load PORT CONNECTIONS SECONDS POST PATH TOKEN FILE...   (the files in turn, as replays)
// Prints "requests N per_second R p50_ms A p99_ms B statuses S:N,...".

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Builds every request in memory first, then starts one thread per connection, each with its own
// socket and receive buffer. The threads draw request numbers from one shared atomic counter and
// send a new request only once the previous answer has been read whole, so at most one is
// outstanding per connection. Each keeps its own latencies and status counts and merges them under
// a mutex as it ends. After the joins, main sorts the merged latencies and prints the summary.
int connectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    int one = 1;
    // Without this, Nagle's algorithm could hold back a small segment until earlier data is
    // acknowledged, and that wait would show up in the latencies.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Reads one answer; its status, or -1 when the connection ended.
int readAnswer(int fd, std::string& buffer) {
    for (;;) {
        // The buffer outlives the call, so bytes past one answer stay for the next. With the blank
        // line at offset 80 and a length of 20, the answer is complete at 80 + 4 + 20 = 104 bytes;
        // until then the loop keeps receiving.
        const std::size_t head = buffer.find("\r\n\r\n");
        if (head != std::string::npos) {
            std::size_t length = 0;
            std::string lower = buffer.substr(0, head);
            // Header names are case-insensitive, so the search runs on a lowercased copy. The 15
            // skipped below is the length of "content-length:", and strtoul passes over the space
            // after it.
            std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
            const std::size_t at = lower.find("content-length:");
            if (at != std::string::npos) length = std::strtoul(lower.c_str() + at + 15, nullptr, 10);
            if (buffer.size() >= head + 4 + length) {
                // The status code follows the nine characters of "HTTP/1.1 ".
                const int status = std::atoi(buffer.c_str() + 9);
                buffer.erase(0, head + 4 + length);
                return status;
            }
        }
        char chunk[65536];
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return -1;
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: server_load PORT CONNECTIONS SECONDS GET|POST PATH [TOKEN FILE...]\n");
        return 2;
    }
    const int port = std::atoi(argv[1]), connections = std::atoi(argv[2]);
    const double seconds = std::atof(argv[3]);
    const std::string method = argv[4], path = argv[5];
    std::vector<std::string> requests;
    if (method == "GET") {
        requests.push_back("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    } else {
        // Files are read before the clock starts, so disk time stays out of the figures. The token
        // in argv[6] is touched only when a file follows it.
        for (int i = 7; i < argc; ++i) {
            std::ifstream in(argv[i], std::ios::binary);
            const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            requests.push_back("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + argv[6] +
                               "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\n\r\n" + body);
        }
    }
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::vector<double> latencies;
    std::map<int, long> statuses;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::vector<std::thread> threads;
    const auto begin = std::chrono::steady_clock::now();
    for (int c = 0; c < connections; ++c) {
        threads.emplace_back([&] {
            std::vector<double> mine;
            std::map<int, long> seen;
            int fd = connectTo(port);
            std::string buffer;
            while (fd >= 0 && std::chrono::steady_clock::now() < end) {
                const std::size_t i = next++;
                // The counter is shared, so no two connections post the same file; GET instead
                // wraps round to its single request.
                if (method == "POST" && i >= requests.size()) break;  // each replay once
                const std::string& rq = requests[i % requests.size()];
                const auto t0 = std::chrono::steady_clock::now();
                // MSG_NOSIGNAL turns a write to a closed connection into an error return instead
                // of a SIGPIPE that would end the process.
                if (send(fd, rq.data(), rq.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(rq.size())) break;
                const int status = readAnswer(fd, buffer);
                mine.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
                // A lost connection is counted too, as status -1, and its time is among the
                // latencies.
                ++seen[status];
                if (status < 0) {
                    close(fd);
                    fd = connectTo(port);
                    // Part of an answer from the old connection would otherwise be read as the
                    // start of the new one's.
                    buffer.clear();
                }
            }
            if (fd >= 0) close(fd);
            std::lock_guard<std::mutex> lock(mutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
            for (auto [s, n] : seen) statuses[s] += n;
        });
    }
    for (auto& t : threads) t.join();
    // The deadline is checked only between requests, so a run can outlast SECONDS; the rate is
    // therefore taken over the measured time.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::sort(latencies.begin(), latencies.end());
    auto pct = [&](double p) {
        return latencies.empty()
                   ? 0.0
                   : latencies[std::min(latencies.size() - 1, static_cast<std::size_t>(p * latencies.size()))];
    };
    std::printf("requests %zu per_second %.0f p50_ms %.3f p99_ms %.3f statuses", latencies.size(),
                static_cast<double>(latencies.size()) / wall, pct(0.50), pct(0.99));
    const char* sep = " ";
    for (auto [s, n] : statuses) {
        std::printf("%s%d:%ld", sep, s, n);
        sep = ",";
    }
    std::printf("\n");
    return 0;
}
