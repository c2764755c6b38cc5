// A helper process for tests (tests/common/second_copy.cpp), started with
// pipes on its standard input and output. Every wait on it is bounded, and
// the destructor kills and reaps whatever is still running.
#pragma once

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace plova_test {

class ChildProcess {
  public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() {
        kill();
        closeFd(in_);
        closeFd(out_);
    }

    // Runs the helper with these arguments after its own name. False when it
    // could not be started.
    bool start(const std::vector<std::string>& args) {
        std::signal(SIGPIPE, SIG_IGN); // a helper that died must not end the test
        int toChild[2], fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0) return false;
        if (::pipe2(fromChild, O_CLOEXEC) != 0) {
            closeFd(toChild[0]);
            closeFd(toChild[1]);
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        std::vector<std::string> all{SECOND_COPY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned =
            ::posix_spawn(&pid_, SECOND_COPY, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        closeFd(toChild[0]);
        closeFd(fromChild[1]);
        in_ = toChild[1];
        out_ = fromChild[0];
        if (spawned != 0) pid_ = -1;
        return spawned == 0;
    }

    // The next line the helper printed, without its end; nothing when none
    // came within the wait or the helper closed its output.
    std::optional<std::string> readLine(int waitMs = 10000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            if (auto line = takeLine()) return line;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readSome(static_cast<int>(left.count()))) return std::nullopt;
        }
    }

    void writeLine(const std::string& line) {
        const std::string text = line + "\n";
        [[maybe_unused]] const auto n = ::write(in_, text.data(), text.size());
    }

    // Kills the helper at once (SIGKILL) and reaps it.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    // Waits for the helper to end by itself; its exit status, or nothing
    // (after killing it) when it did not end within the wait.
    std::optional<int> wait(int waitMs = 20000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (pid_ > 0) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (std::chrono::steady_clock::now() > deadline) break;
            ::usleep(1000);
        }
        kill();
        return std::nullopt;
    }

    // Every complete line still in the pipe, once the helper has ended.
    std::vector<std::string> remainingLines() {
        while (readSome(0)) {
        }
        std::vector<std::string> lines;
        while (auto line = takeLine())
            lines.push_back(*line);
        return lines;
    }

  private:
    static void closeFd(int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

    std::optional<std::string> takeLine() {
        const auto end = buffer_.find('\n');
        if (end == std::string::npos) return std::nullopt;
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
    }

    // False when nothing came within the wait or the pipe was closed.
    bool readSome(int waitMs) {
        pollfd ready{out_, POLLIN, 0};
        if (::poll(&ready, 1, waitMs) <= 0) return false;
        char chunk[4096];
        const auto n = ::read(out_, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
};

} // namespace plova_test
