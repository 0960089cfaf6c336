#include "PulseTestServer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace suite_test {

namespace {

constexpr int kStartTimeoutMs = 10000;
constexpr int kStopTimeoutMs = 3000;

std::string ReadTail(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

// This process's environment with the given variables replaced.
std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& overrides) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const auto& [name, value] : overrides)
            replaced = replaced || text.rfind(name + "=", 0) == 0;
        if (!replaced)
            result.push_back(text);
    }
    for (const auto& [name, value] : overrides)
        result.push_back(name + "=" + value);
    return result;
}

bool WaitForExit(pid_t pid, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The server listens on its socket (the file alone appears before it listens).
bool AcceptsConnections(const std::string& socket_path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket_path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return connected;
}

}  // namespace

PulseTestServer::PulseTestServer(std::vector<std::string> microphone_descriptions) {
    std::string folder_template = std::filesystem::temp_directory_path().string() + "/pulse-test.XXXXXX";
    if (!mkdtemp(folder_template.data())) {
        error_ = "cannot create the server's folder";
        return;
    }
    folder_ = folder_template;
    const std::string runtime = folder_ + "/runtime";
    std::filesystem::create_directory(runtime);
    chmod(runtime.c_str(), 0700);
    const std::string socket = runtime + "/native";
    const std::string log_path = folder_ + "/pulseaudio.log";

    std::vector<std::string> args = {"pulseaudio",
                                     "-n",
                                     "--daemonize=no",
                                     "--system=no",
                                     "--exit-idle-time=-1",
                                     "--use-pid-file=no",
                                     "--disable-shm=yes",
                                     "--log-target=stderr",
                                     "-L",
                                     "module-null-sink sink_name=test_sink"};
    for (std::size_t i = 0; i < microphone_descriptions.size(); ++i) {
        args.push_back("-L");
        args.push_back("module-remap-source master=test_sink.monitor source_name=test_mic" +
                       std::to_string(i) + " source_properties='device.description=\"" +
                       microphone_descriptions[i] + "\"'");
    }
    // Last, so that the socket appears only once every source exists.
    args.push_back("-L");
    args.push_back("module-native-protocol-unix auth-anonymous=1 socket=" + socket);

    const std::vector<std::string> environment = EnvironmentWith({{"HOME", folder_},
                                                                  {"XDG_RUNTIME_DIR", runtime},
                                                                  {"PULSE_RUNTIME_PATH", runtime},
                                                                  {"PULSE_STATE_PATH", folder_}});
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int spawn_error = posix_spawnp(&pid, "pulseaudio", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawn_error != 0) {
        error_ = "cannot run pulseaudio: " + std::string(std::strerror(spawn_error));
        return;
    }
    pid_ = pid;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (!AcceptsConnections(socket)) {
        int status = 0;
        const bool exited = waitpid(pid_, &status, WNOHANG) == pid_;
        if (exited || std::chrono::steady_clock::now() > deadline) {
            if (exited)
                pid_ = -1;
            Stop();
            error_ = "pulseaudio did not start:\n" + ReadTail(log_path);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    server_address_ = "unix:" + socket;
    if (const char* previous = std::getenv("PULSE_SERVER")) {
        had_pulse_server_ = true;
        previous_pulse_server_ = previous;
    }
    setenv("PULSE_SERVER", server_address_.c_str(), 1);
}

PulseTestServer::~PulseTestServer() {
    if (IsRunning()) {
        if (had_pulse_server_)
            setenv("PULSE_SERVER", previous_pulse_server_.c_str(), 1);
        else
            unsetenv("PULSE_SERVER");
    }
    Stop();
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

void PulseTestServer::Stop() {
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    if (!WaitForExit(pid_, kStopTimeoutMs)) {
        kill(pid_, SIGKILL);
        WaitForExit(pid_, kStopTimeoutMs);
    }
    pid_ = -1;
}

}  // namespace suite_test
