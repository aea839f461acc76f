/*
 * Runs nghttpd as a child process and learns about its traffic from the log it writes. The
 * constructor fills a temporary folder with key, certificate and documents, picks a port, spawns
 * the server under timeout and waits until a TCP connect succeeds; a step that fails leaves a text
 * in m_problem and returns early. The destructor goes by m_pid and m_folder to undo the steps that
 * were reached. The counters keep no state: each call reads the log again and matches it line by
 * line.
 */
#include "h2_test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace tarnwick::testing {

namespace {

const char* const kSearched[] = {"/usr/sbin/nghttpd", "/usr/bin/nghttpd", "/usr/local/sbin/nghttpd",
                                 "/usr/local/bin/nghttpd"};

// Takes the first path that this process may execute, in the order of the list; an empty string
// means none was found, and the constructor stops on it.
std::string FindServer() {
    for (const char* path : kSearched) {
        if (::access(path, X_OK) == 0) {
            return path;
        }
    }
    return {};
}

// A file that cannot be opened leaves the stream in its failed state, so the write does nothing
// and the result is false.
bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

// A port that was free a moment ago: the kernel's pick for a socket bound and let go.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0 from the zeroed struct, which asks the kernel to choose; getsockname() then
    // reads the choice back. If a step fails the result is 0, which the constructor takes as
    // failure.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0) {
        port = ntohs(a.sin_port);
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return port;
}

// Probes with a bare TCP connect and closes at once, without a TLS handshake. It is true as soon
// as the port is listening.
bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return ok;
}

}  // namespace

H2TestServer::H2TestServer(const ServerCertificate& certificate, int files) {
    const std::string server = FindServer();
    if (server.empty()) {
        m_problem = "nghttpd (Debian package nghttp2-server) is not installed";
        return;
    }
    // An array and not a literal, because mkdtemp() writes the chosen name over the X characters.
    char folder[] = "/tmp/tarnwick-h2-XXXXXX";
    if (!::mkdtemp(folder)) {
        m_problem = "no temporary folder";
        return;
    }
    m_folder = folder;
    const std::string docs = m_folder + "/htdocs";
    ::mkdir(docs.c_str(), 0700);
    bool written = WriteFile(m_folder + "/key.pem", certificate.keyPem) &&
                   WriteFile(m_folder + "/cert.pem", certificate.certificatePem);
    // Stops at the first file that fails. With files = 3 it makes p0, p1 and p2; with 0 it makes
    // none.
    for (int i = 0; i < files && written; ++i) {
        written = WriteFile(docs + "/p" + std::to_string(i), "ok\n");
    }
    m_port = FreePort();
    if (!written || m_port == 0) {
        m_problem = "the server's files could not be written";
        return;
    }
    // timeout(1) ends the server after a minute even if this process dies first.
    const std::string port = std::to_string(m_port);
    const std::string logPath = m_folder + "/log.txt";
    // timeout sends its signal after 60 seconds and, because of -k 5, a SIGKILL 5 seconds later if
    // the server is still there.
    std::vector<std::string> args = {"timeout",
                                     "-k",
                                     "5",
                                     "60",
                                     server,
                                     "-a",
                                     "127.0.0.1",
                                     "-v",
                                     "-d",
                                     docs,
                                     port,
                                     m_folder + "/key.pem",
                                     m_folder + "/cert.pem"};
    // These pointers lead into the strings of args, so args must stay alive and unchanged until
    // the spawn has returned. The list has to end in a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child performs these actions in the order they were added: stdout must be the log file
    // before stderr is made a copy of it, or error messages would miss the log.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // Gives back an error number, 0 for success. m_pid is the process of timeout, not of nghttpd
    // itself.
    const int spawned = posix_spawnp(&m_pid, "timeout", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        // Keeps the destructor from signalling a process that was not started.
        m_pid = -1;
        m_problem = "nghttpd could not be started";
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Accepts(m_port)) {
        // With WNOHANG, 0 means the child still runs. Another result means it has ended or cannot
        // be waited for, so waiting out the 10 seconds would be pointless.
        if (std::chrono::steady_clock::now() > deadline ||
            ::waitpid(m_pid, nullptr, WNOHANG) != 0) {
            m_problem = "nghttpd did not listen: " + log();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

H2TestServer::~H2TestServer() {
    // timeout passes the SIGTERM on to nghttpd. The blocking wait comes before the folder is
    // removed, and leaves no zombie.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    // Empty when the constructor gave up before it had a folder. The error_code form reports a
    // failed removal through its argument, as an exception must not leave a destructor.
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

std::string H2TestServer::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(m_port) + path;
}

std::string H2TestServer::log() const {
    // A log that cannot be opened reads as an empty text, and both counters then give 0.
    std::ifstream in(m_folder + "/log.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each log line begins with its connection, "[id=3] [  0.012] recv ...". A connection counts
// once its client spoke HTTP/2 (sent its SETTINGS; the check for a listening server never
// does), and a request shows as the ":path" of a stream the client opened.
int H2TestServer::connections() const {
    static const std::regex id(R"(^\[id=(\d+)\] \[[ .0-9]+\] recv SETTINGS frame)");
    // A connection may log several SETTINGS frames, so ids are gathered in a set: lines for id 3,
    // 3 and 4 make 2 connections.
    std::set<std::string> ids;
    std::istringstream lines(log());
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, id)) {
            ids.insert(m[1]);
        }
    }
    return static_cast<int>(ids.size());
}

int H2TestServer::requests() const {
    static const std::regex path(R"(recv \(stream_id=\d+\) :path: )");
    int count = 0;
    std::istringstream lines(log());
    for (std::string line; std::getline(lines, line);) {
        // Counts lines, not distinct paths: the same path asked for twice on one connection adds
        // 2.
        count += std::regex_search(line, path) ? 1 : 0;
    }
    return count;
}

}  // namespace tarnwick::testing
