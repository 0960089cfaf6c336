#pragma once
// Companion programs (ShellExecuteExW / TerminateProcess): a started child is kept as pid + pidfd, so asking
// after it or killing it never reaches another process that reused its pid.

#include <sys/types.h>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::process {

// Exit code the suite's hosts use when they stop their children; on Linux the child dies of SIGKILL.
inline constexpr int kTerminateExitCode = 4;

class ProcessHandle {
  public:
    ProcessHandle() = default;
    ProcessHandle(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}
    ~ProcessHandle();
    ProcessHandle(ProcessHandle&& other) noexcept;
    ProcessHandle& operator=(ProcessHandle&& other) noexcept;
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;

    bool IsValid() const { return pidfd_ >= 0; }
    pid_t Pid() const { return pid_; }
    // True while the child has not ended. Reaps it once it has.
    bool IsRunning();
    // SIGKILL through the pidfd and wait for the end (TerminateProcess(h, exit_code)); false and nothing sent
    // when the child already ended. The exit code is kept for callers that report it.
    bool Terminate(int exit_code = kTerminateExitCode);
    // Waits up to timeout_ms (-1: forever) for the end; the exit status (exit code, or 128 + signal) or
    // nullopt.
    std::optional<int> Wait(int timeout_ms);
    // Closes the handle without touching the child.
    void Close();

  private:
    pid_t pid_ = -1;
    int pidfd_ = -1;
    std::optional<int> exit_status_;
};

// Starts the program at path with working_dir as its folder (the program's own folder when empty) and the
// given arguments; nullopt (logged) when it cannot be started.
std::optional<ProcessHandle> Start(const std::filesystem::path& path,
                                   const std::filesystem::path& working_dir,
                                   const std::vector<std::string>& arguments = {});
// The descriptor number under which a child started with a channel finds it.
inline constexpr int kChildChannelFd = 3;
// As Start, and the child inherits channel_fd (when 0 or more) as kChildChannelFd; every other descriptor
// stays close-on-exec, so nothing else of ours reaches it.
std::optional<ProcessHandle> StartWithChannel(const std::filesystem::path& path,
                                              const std::filesystem::path& working_dir,
                                              const std::vector<std::string>& arguments, int channel_fd);
// A connected pair of local stream sockets, both close-on-exec; the caller owns both descriptors.
std::optional<std::pair<int, int>> MakeSocketPair();
void CloseDescriptor(int fd);

// Starts a program that outlives us, in its own session, with no console (standard streams on /dev/null);
// false when it could not be started.
bool StartDetached(const std::filesystem::path& path, const std::filesystem::path& working_dir,
                   const std::vector<std::string>& arguments = {});

// The id of the running process.
std::uint32_t CurrentProcessId();
// Names the calling thread as debuggers and ps show it (cut to the 15 bytes the system keeps, on a character
// boundary).
void SetCurrentThreadName(const std::string& name);

}  // namespace platform::process
