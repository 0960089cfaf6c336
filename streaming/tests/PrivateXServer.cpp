#include "PrivateXServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace streaming::testing {

namespace {

constexpr int kStartTimeoutMs = 10000;

}  // namespace

PrivateXServer::PrivateXServer(int width, int height) {
    if (const char* display = std::getenv("DISPLAY")) {
        previous_display_ = display;
    }
    int pipe_fds[2] = {-1, -1};
    if (pipe(pipe_fds) != 0) {
        return;
    }
    std::vector<std::string> args = {
        "Xvfb",    "-noreset",   "-nolisten",
        "tcp",     "-displayfd", "3",
        "-screen", "0",          std::to_string(width) + "x" + std::to_string(height) + "x24"};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    if (spawned != 0) {
        close(pipe_fds[0]);
        return;
    }
    pid_ = pid;
    // The server writes its display number once it accepts clients.
    std::string number;
    pollfd ready = {pipe_fds[0], POLLIN, 0};
    char digit = 0;
    while (poll(&ready, 1, kStartTimeoutMs) > 0 && read(pipe_fds[0], &digit, 1) == 1 && digit != '\n') {
        number += digit;
    }
    close(pipe_fds[0]);
    if (number.empty()) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
}

PrivateXServer::~PrivateXServer() {
    if (pid_ <= 0) {
        return;
    }
    if (previous_display_.empty()) {
        unsetenv("DISPLAY");
    } else {
        setenv("DISPLAY", previous_display_.c_str(), 1);
    }
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

}  // namespace streaming::testing
