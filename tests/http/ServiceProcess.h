#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

// A real `waveshot-service` started by a test on a loopback port, its log in a file, and
// stopped by the test: Terminate (SIGTERM, the graceful stop) or Kill (SIGKILL); the
// destructor stops what is still running the graceful way, so no test leaves a server behind.
// A test fails when the service did not stop cleanly or its log holds a sanitizer report:
// under the sanitizers, the service's own faults (leaks are only found at its exit) would
// otherwise pass unseen.
class ServiceProcess {
public:
    // `arguments` come after the command; "--listen 127.0.0.1:0" is added unless one is given.
    // Waits (up to 10 s) for the service to log the port it listens on; throws when it exits
    // or never does.
    ServiceProcess(const std::filesystem::path& log, std::vector<std::string> arguments)
        : log_(log) {
        bool listens = false;
        for (const auto& argument : arguments) {
            listens = listens || argument == "--listen";
        }
        if (!listens) {
            arguments.insert(arguments.begin(), {"--listen", "127.0.0.1:0"});
        }
        // $WAVESHOT_SERVICE runs the suite against another build of the command (a sanitizer
        // build, say).
        const char* other = std::getenv("WAVESHOT_SERVICE");
        std::vector<std::string> argv = {other != nullptr ? other : WAVESHOT_SERVICE_COMMAND};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        pid_ = ::fork();
        if (pid_ < 0) {
            throw std::runtime_error("cannot fork");
        }
        if (pid_ == 0) {
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            ::dup2(fd, 2);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            std::vector<char*> raw;
            for (auto& text : argv) {
                raw.push_back(text.data());
            }
            raw.push_back(nullptr);
            ::execv(raw[0], raw.data());
            ::_exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        static const std::regex listening(R"re("event":"listening".*"port":(\d+))re");
        while (std::chrono::steady_clock::now() < deadline) {
            std::smatch match;
            const std::string text = Log();
            // Only a line written by this start counts (a restart appends to the same log).
            const std::string fresh = text.substr(std::min(text.size(), logStart_));
            if (std::regex_search(fresh, match, listening)) {
                port_ = std::stoi(match[1]);
                return;
            }
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                throw std::runtime_error("waveshot-service exited at start: " + text);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Kill();
        throw std::runtime_error("waveshot-service did not start listening: " + Log());
    }
    ~ServiceProcess() {
        if (pid_ > 0) {
            const auto [code, seconds] = Terminate();
            if (code != 0) {
                ADD_FAILURE() << "waveshot-service did not stop cleanly (exit " << code << " after "
                              << seconds << " s): " << Tail();
            }
        }
        const std::string text = Log();
        for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                   "runtime error:", "WARNING: ThreadSanitizer"}) {
            if (text.find(report, std::min(text.size(), logStart_)) != std::string::npos) {
                ADD_FAILURE() << "waveshot-service reported \"" << report << "\": " << Tail();
            }
        }
    }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    bool running() const { return pid_ > 0; }

    std::string Log() const {
        std::ifstream in(log_);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // SIGTERM, then waits up to `patience`; the exit status (-1 when it had to be killed or
    // ended by a signal) and the seconds it took.
    std::pair<int, double> Terminate(std::chrono::seconds patience = std::chrono::seconds(15)) {
        ::kill(pid_, SIGTERM);
        return WaitExit(patience);
    }
    void SendTerm() { ::kill(pid_, SIGTERM); }
    // Waits for the process to end by itself, up to `patience` (then kills it).
    std::pair<int, double> WaitExit(std::chrono::seconds patience = std::chrono::seconds(15)) {
        const auto start = std::chrono::steady_clock::now();
        int status = 0;
        while (std::chrono::steady_clock::now() - start < patience) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, seconds};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Kill();
        return {-1, std::chrono::duration<double>(patience).count()};
    }

    void Kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

private:
    // The end of this start's part of the log, for failure messages.
    std::string Tail() const {
        const std::string text = Log();
        const std::size_t start = std::min(text.size(), logStart_);
        return text.substr(std::max(start, text.size() > 4000 ? text.size() - 4000 : 0));
    }

    std::filesystem::path log_;
    std::size_t logStart_ = Size(log_);
    pid_t pid_ = -1;
    int port_ = 0;

    static std::size_t Size(const std::filesystem::path& file) {
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        return error ? 0 : static_cast<std::size_t>(size);
    }
};
