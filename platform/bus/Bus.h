#pragma once
// The per-user message bus: what the programs call windows. An endpoint is a (class, caption) pair that a
// program registers on the thread that handles its messages; others find it by class and caption and send it
// numbered messages, copy data and posts over Unix sockets in a private per-user folder.
//
// Plain C++: console programs and worker threads drive their endpoints with ProcessMessages(); GUI programs
// attach the Qt main thread with QtBus.h. While a thread waits for a reply it keeps handling messages sent to
// its own endpoints, so two programs that call each other cannot deadlock.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::bus {

using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
// Opaque endpoint handle; 0 is "no window".
using HWND = std::uint64_t;
inline constexpr HWND kNoWindow = 0;

// dwData of every text copy-data command of the suite.
inline constexpr ULONG_PTR IPC_COPYDATA_TAG = 12;
// Time-out the channels use unless they say otherwise (SMTO_NORMAL, 300 ms).
inline constexpr int kDefaultSendTimeoutMs = 300;
// Largest copy-data payload carried; the programs send at most about 1 MiB of text.
inline constexpr std::size_t kMaxCopyDataBytes = std::size_t{4} * 1024 * 1024;
// Registered message numbers lie in this range, as on the original platform.
inline constexpr UINT kFirstRegisteredMessage = 0xC000;

class BusError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The bus folder: $SELVARA_BUS_DIR when set (tests isolate themselves with it), else
// $XDG_RUNTIME_DIR/selvara, else /tmp/selvara-<uid>. Created 0700; refused (BusError) unless it is a real
// folder owned by us.
std::filesystem::path BusDir();

// Handler of numbered messages (sent or posted). Its result is the sender's reply; posts ignore it.
using MessageHandler = std::function<LRESULT(UINT msg, WPARAM w_param, LPARAM l_param)>;
// Handler of copy data. The bytes are the handler's own copy, valid for the call.
using CopyDataHandler =
    std::function<LRESULT(WPARAM w_param, ULONG_PTR dw_data, std::span<const std::uint8_t> bytes)>;

// A registered endpoint, alive until destroyed. Create, use and destroy it on one thread: that thread runs
// its handlers. Messages without a handler answer 0. Throws BusError when it cannot register.
class Endpoint {
  public:
    Endpoint(std::string class_name, std::string caption, bool is_visible = true);
    ~Endpoint();
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;

    HWND Handle() const { return handle_; }
    const std::string& ClassName() const { return class_name_; }
    const std::string& Caption() const { return caption_; }
    bool IsVisible() const { return is_visible_; }

    void SetCaption(std::string caption);
    void SetVisible(bool is_visible);
    void SetMessageHandler(MessageHandler handler);
    void SetCopyDataHandler(CopyDataHandler handler);

  private:
    void Publish();

    std::string class_name_;
    std::string caption_;
    bool is_visible_ = true;
    HWND handle_ = kNoWindow;
};

// First live endpoint whose class and caption match; an empty argument matches any. kNoWindow if none.
// Entries of dead processes met on the way are removed.
HWND FindWindow(std::string_view class_name, std::string_view caption);
// Every live endpoint.
std::vector<HWND> EnumWindows();
bool IsWindow(HWND window);
bool IsWindowVisible(HWND window);
// Class and caption of a live endpoint; nullopt when it is gone.
std::optional<std::string> GetClassName(HWND window);
std::optional<std::string> GetWindowText(HWND window);

// The handler's result, or nullopt for "no answer" (no such endpoint, it went away, refused or timed out).
// A reply that comes after the time-out is dropped.
std::optional<LRESULT> SendMessageTimeout(HWND window, UINT msg, WPARAM w_param, LPARAM l_param,
                                          int timeout_ms = kDefaultSendTimeoutMs);
// Waits as long as the endpoint lives; 0 when there is no answer.
LRESULT SendMessage(HWND window, UINT msg, WPARAM w_param, LPARAM l_param);
// Queues the message and returns at once; false when it could not be queued.
bool PostMessage(HWND window, UINT msg, WPARAM w_param, LPARAM l_param);
// Copy data; payloads above kMaxCopyDataBytes are refused with nullopt.
std::optional<LRESULT> SendCopyData(HWND window, WPARAM w_param, ULONG_PTR dw_data,
                                    std::span<const std::uint8_t> bytes,
                                    int timeout_ms = kDefaultSendTimeoutMs);

// The same number in every process of the user for the same name (ASCII case ignored); 0 on failure.
UINT RegisterWindowMessage(std::string_view name);
// Posts to every live endpoint (HWND_BROADCAST); returns how many took it.
int Broadcast(UINT msg, WPARAM w_param, LPARAM l_param);

// Named mutex (CreateMutexW): a lock file in the bus folder held while the object lives (a crash frees it).
// When another holder has it, AlreadyExists() is true and this object holds nothing; Failed() when the lock
// could not be tried at all (the original platform's null handle).
enum class MutexState { Held, AlreadyExists, Failed };
class NamedMutex {
  public:
    NamedMutex() = default;
    NamedMutex(MutexState state, int lock_fd) : state_(state), lock_fd_(lock_fd) {}
    ~NamedMutex();
    NamedMutex(NamedMutex&& other) noexcept;
    NamedMutex& operator=(NamedMutex&& other) noexcept;
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    MutexState State() const { return state_; }
    bool IsHeld() const { return state_ == MutexState::Held; }
    bool AlreadyExists() const { return state_ == MutexState::AlreadyExists; }
    bool Failed() const { return state_ == MutexState::Failed; }
    void Release();

  private:
    MutexState state_ = MutexState::Failed;
    int lock_fd_ = -1;
};
NamedMutex CreateMutex(std::string_view name);
// Whether any process holds the named mutex, asked without taking it (a holder starting at that moment must
// not find it taken by the question).
bool MutexExists(std::string_view name);

// Runs this thread's handlers for what has arrived, waiting up to timeout_ms for the first message
// (0: do not wait, -1: wait forever). Returns how many messages were handled.
int ProcessMessages(int timeout_ms);
// A descriptor that becomes readable when this thread's endpoints have messages; event-loop adapters watch
// it and then call ProcessMessages(0).
int ThreadWakeFd();

// UTF-16LE text payloads: no terminating NUL, 2 bytes per code unit.
std::vector<std::uint8_t> EncodeUtf16(std::u16string_view text);
// An odd trailing byte is ignored.
std::u16string DecodeUtf16(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> EncodeUtf8AsUtf16(std::string_view utf8_text);
std::string DecodeUtf16ToUtf8(std::span<const std::uint8_t> bytes);

}  // namespace platform::bus
