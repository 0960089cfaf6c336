#include "platform/process/Process.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/log/Log.h"

extern char** environ;

namespace platform::process {
namespace {

int OpenPidFd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

int SendSignal(int pidfd, int signal_number) {
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, signal_number, nullptr, 0));
}

std::vector<char*> ArgumentVector(const std::filesystem::path& path,
                                  const std::vector<std::string>& arguments,
                                  std::vector<std::string>& storage) {
    storage.clear();
    storage.push_back(path.string());
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : storage) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    return argv;
}

std::filesystem::path FolderFor(const std::filesystem::path& path, const std::filesystem::path& working_dir) {
    return working_dir.empty() ? path.parent_path() : working_dir;
}

}  // namespace

ProcessHandle::~ProcessHandle() {
    Close();
}

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      pidfd_(std::exchange(other.pidfd_, -1)),
      exit_status_(std::exchange(other.exit_status_, std::nullopt)) {}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
    if (this != &other) {
        Close();
        pid_ = std::exchange(other.pid_, -1);
        pidfd_ = std::exchange(other.pidfd_, -1);
        exit_status_ = std::exchange(other.exit_status_, std::nullopt);
    }
    return *this;
}

void ProcessHandle::Close() {
    if (pidfd_ >= 0) {
        // Reap it if it is done, so that no zombie is left behind.
        if (!exit_status_) {
            Wait(0);
        }
        ::close(std::exchange(pidfd_, -1));
    }
    pid_ = -1;
}

std::optional<int> ProcessHandle::Wait(int timeout_ms) {
    if (exit_status_ || pidfd_ < 0) {
        return exit_status_;
    }
    pollfd waiting{pidfd_, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&waiting, 1, timeout_ms);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) {
        return std::nullopt;
    }
    siginfo_t info{};
    // The pidfd, not the pid, names the child: a reused pid can never be reaped or signalled here.
    if (::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidfd_), &info, WEXITED | WNOHANG) != 0 ||
        info.si_pid == 0) {
        return std::nullopt;
    }
    exit_status_ = info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
    return exit_status_;
}

bool ProcessHandle::IsRunning() {
    return pidfd_ >= 0 && !Wait(0).has_value();
}

bool ProcessHandle::Terminate(int exit_code) {
    if (!IsRunning()) {
        return false;
    }
    if (SendSignal(pidfd_, SIGKILL) != 0) {
        return false;
    }
    platform::log::Writef(platform::log::Level::Debug, "terminated child %d (exit code %d)",
                          static_cast<int>(pid_), exit_code);
    Wait(-1);
    return true;
}

namespace {

// Spawns path in its folder; a detached child gets its own session and /dev/null as its standard streams.
// Returns the pid, or -1 after logging why not.
pid_t Spawn(const std::filesystem::path& path, const std::filesystem::path& working_dir,
            const std::vector<std::string>& arguments, bool is_detached, int channel_fd = -1) {
    std::vector<std::string> storage;
    std::vector<char*> argv = ArgumentVector(path, arguments, storage);
    const std::filesystem::path folder = FolderFor(path, working_dir);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (is_detached) {
        for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/null",
                                             fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
        }
        // Its own session: our terminal, our process group and our end do not reach it.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    }
    // The one descriptor the child inherits, as kChildChannelFd; a copy above it first, so the dup2 always
    // moves (a dup2 onto itself would keep close-on-exec).
    int channel_copy = -1;
    if (channel_fd >= 0) {
        channel_copy = ::fcntl(channel_fd, F_DUPFD_CLOEXEC, kChildChannelFd + 1);
        if (channel_copy >= 0)
            posix_spawn_file_actions_adddup2(&actions, channel_copy, kChildChannelFd);
    }
    pid_t pid = -1;
    const int error = channel_fd >= 0 && channel_copy < 0 ? errno : ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (channel_copy >= 0)
        ::close(channel_copy);
    if (error != 0) {
        platform::log::Writef(platform::log::Level::Error, "cannot start %s: %s", path.c_str(),
                              std::strerror(error));
        return -1;
    }
    return pid;
}

}  // namespace

std::optional<ProcessHandle> Start(const std::filesystem::path& path,
                                   const std::filesystem::path& working_dir,
                                   const std::vector<std::string>& arguments) {
    return StartWithChannel(path, working_dir, arguments, -1);
}

std::optional<std::pair<int, int>> MakeSocketPair() {
    int fds[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        platform::log::Writef(platform::log::Level::Error, "socketpair: %s", std::strerror(errno));
        return std::nullopt;
    }
    return std::pair{fds[0], fds[1]};
}

void CloseDescriptor(int fd) {
    if (fd >= 0)
        ::close(fd);
}

std::optional<ProcessHandle> StartWithChannel(const std::filesystem::path& path,
                                              const std::filesystem::path& working_dir,
                                              const std::vector<std::string>& arguments, int channel_fd) {
    const pid_t pid = Spawn(path, working_dir, arguments, false, channel_fd);
    if (pid < 0) {
        return std::nullopt;
    }
    // The child is not reaped before this, so its pid cannot have been reused yet.
    const int pidfd = OpenPidFd(pid);
    if (pidfd < 0) {
        platform::log::Writef(platform::log::Level::Error, "no pidfd for %s: %s", path.c_str(),
                              std::strerror(errno));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    ::fcntl(pidfd, F_SETFD, FD_CLOEXEC);
    return ProcessHandle(pid, pidfd);
}

bool StartDetached(const std::filesystem::path& path, const std::filesystem::path& working_dir,
                   const std::vector<std::string>& arguments) {
    return Spawn(path, working_dir, arguments, true) >= 0;
}

std::uint32_t CurrentProcessId() {
    return static_cast<std::uint32_t>(getpid());
}

void SetCurrentThreadName(const std::string& name) {
    std::size_t length = std::min<std::size_t>(name.size(), 15);
    while (length > 0 && length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) {
        --length;  // not inside a UTF-8 sequence
    }
    pthread_setname_np(pthread_self(), name.substr(0, length).c_str());
}

}  // namespace platform::process
