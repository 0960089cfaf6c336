#pragma once
// A program run under a pseudo-terminal: keys go in as a user types them, the output is collected, and the
// program is waited for or signalled by its pid.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

class PtyProcess {
  public:
    // Starts program with extra environment entries ("NAME=value").
    PtyProcess(const std::string& program, const std::vector<std::string>& environment = {}) {
        pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            for (const std::string& entry : environment) {
                putenv(const_cast<char*>(entry.c_str()));
            }
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~PtyProcess() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) {
            close(master_);
        }
    }
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;

    bool started() const { return pid_ > 0 && master_ >= 0; }
    pid_t pid() const { return pid_; }

    void Type(const std::string& keys) {
        if (write(master_, keys.data(), keys.size()) < 0) {
            output_ += "<write failed>";
        }
    }

    // Reads until the output (carriage returns dropped) contains text, or the time-out.
    bool WaitFor(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (output_.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) {
                return output_.find(text) != std::string::npos;
            }
        }
        return true;
    }

    // Waits for the end, reading what is left; the wait status, or -1 on time-out.
    int Wait(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                while (ReadSome(50)) {
                }
                return status;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                return -1;
            }
            ReadSome(20);
        }
    }

    const std::string& output() const { return output_; }

  private:
    bool ReadSome(int timeout_ms) {
        pollfd fd{master_, POLLIN, 0};
        if (poll(&fd, 1, timeout_ms) <= 0) {
            return false;
        }
        char buffer[512];
        const ssize_t count = read(master_, buffer, sizeof(buffer));
        if (count <= 0) {
            return false;
        }
        for (ssize_t i = 0; i < count; ++i) {
            if (buffer[i] != '\r') {
                output_.push_back(buffer[i]);
            }
        }
        return true;
    }

    pid_t pid_ = -1;
    int master_ = -1;
    bool exited_ = false;
    std::string output_;
};
