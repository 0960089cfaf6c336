#pragma once
// Single keys from standard input without echo (_getch), and the stop signals SIGINT, SIGTERM and SIGHUP as
// events, so a console program ends through its own clean-up. While standard input is a terminal it is
// non-canonical without echo; the terminal and the signal mask are restored when the object goes.
// Create it on the main thread before any other thread starts: the stop signals are blocked for the process.

#include <memory>
#include <optional>

namespace platform::console {

class KeyInput {
  public:
    struct Event {
        enum class Kind { Key, EndOfInput, Signal };
        Kind kind = Kind::EndOfInput;
        char key = 0;
        int signal = 0;
    };

    KeyInput();
    ~KeyInput();
    KeyInput(const KeyInput&) = delete;
    KeyInput& operator=(const KeyInput&) = delete;

    // Blocks until a key, the end of input (or a read error) or a stop signal.
    Event Next();
    // A stop signal that arrived and was not yet taken by Next, or 0.
    int PendingSignal();

  private:
    struct State;
    std::optional<int> TakeSignal(int timeout_ms);

    std::unique_ptr<State> state_;
};

// Ends the process by the signal's default action (after the caller cleaned up).
[[noreturn]] void Reraise(int signal);

}  // namespace platform::console
