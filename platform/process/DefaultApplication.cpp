#include "platform/process/DefaultApplication.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/log/Log.h"

namespace platform::process {
namespace {

template <typename T>
struct GObjectFree {
    void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectFree<T>>;

struct GFreeText {
    void operator()(char* text) const { g_free(text); }
};

struct LaunchState {
    std::string folder;
    GPid pid = 0;
};

// Runs in the child between fork and exec: only chdir, which is async-signal-safe.
void EnterFolder(gpointer data) {
    const auto* state = static_cast<const LaunchState*>(data);
    if (!state->folder.empty() && ::chdir(state->folder.c_str()) != 0) {
        ::_exit(127);
    }
}

void KeepPid(GDesktopAppInfo*, GPid pid, gpointer data) {
    static_cast<LaunchState*>(data)->pid = pid;
}

}  // namespace

std::optional<ProcessHandle> OpenWithDefaultApplication(const std::filesystem::path& file,
                                                        const std::filesystem::path& working_dir) {
    GObjectPtr<GFile> target(g_file_new_for_path(file.c_str()));
    GError* error = nullptr;
    GObjectPtr<GAppInfo> handler(g_file_query_default_handler(target.get(), nullptr, &error));
    if (!handler) {
        platform::log::Writef(platform::log::Level::Warning, "no application opens %s: %s", file.c_str(),
                              error != nullptr ? error->message : "unknown");
        g_clear_error(&error);
        return std::nullopt;
    }
    if (!G_IS_DESKTOP_APP_INFO(handler.get())) {
        platform::log::Writef(platform::log::Level::Warning, "the handler of %s is no desktop application",
                              file.c_str());
        return std::nullopt;
    }
    const std::unique_ptr<char, GFreeText> uri(g_file_get_uri(target.get()));
    GList uris{uri.get(), nullptr, nullptr};
    LaunchState state{working_dir.string(), 0};
    // The child stays ours to reap (through its pidfd), so its pid cannot be reused while we hold it.
    const gboolean started = g_desktop_app_info_launch_uris_as_manager(
        G_DESKTOP_APP_INFO(handler.get()), &uris, nullptr,
        static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), EnterFolder, &state, KeepPid,
        &state, &error);
    if (!started || state.pid <= 0) {
        platform::log::Writef(platform::log::Level::Warning, "cannot open %s: %s", file.c_str(),
                              error != nullptr ? error->message : "no process");
        g_clear_error(&error);
        return std::nullopt;
    }
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, state.pid, 0));
    if (pidfd < 0) {
        platform::log::Writef(platform::log::Level::Warning, "opened %s but cannot keep process %d", file.c_str(),
                              static_cast<int>(state.pid));
        return std::nullopt;
    }
    return ProcessHandle(state.pid, pidfd);
}

}  // namespace platform::process
