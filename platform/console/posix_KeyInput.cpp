#include "platform/console/KeyInput.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform::console {

struct KeyInput::State {
    int signal_fd = -1;
    bool terminal_set = false;
    termios saved_terminal{};
    sigset_t saved_mask{};
};

namespace {

sigset_t StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

KeyInput::KeyInput() : state_(std::make_unique<State>()) {
    const sigset_t stop = StopSignals();
    pthread_sigmask(SIG_BLOCK, &stop, &state_->saved_mask);
    state_->signal_fd = signalfd(-1, &stop, SFD_CLOEXEC);

    if (isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &state_->saved_terminal) == 0) {
        termios raw = state_->saved_terminal;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        state_->terminal_set = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    }
}

KeyInput::~KeyInput() {
    if (state_->terminal_set) {
        tcsetattr(STDIN_FILENO, TCSANOW, &state_->saved_terminal);
    }
    if (state_->signal_fd >= 0) {
        close(state_->signal_fd);
    }
    pthread_sigmask(SIG_SETMASK, &state_->saved_mask, nullptr);
}

std::optional<int> KeyInput::TakeSignal(int timeout_ms) {
    if (state_->signal_fd < 0) {
        return std::nullopt;
    }
    pollfd fd{state_->signal_fd, POLLIN, 0};
    if (poll(&fd, 1, timeout_ms) <= 0) {
        return std::nullopt;
    }
    signalfd_siginfo info{};
    if (read(state_->signal_fd, &info, sizeof(info)) != static_cast<ssize_t>(sizeof(info))) {
        return std::nullopt;
    }
    return static_cast<int>(info.ssi_signo);
}

int KeyInput::PendingSignal() {
    return TakeSignal(0).value_or(0);
}

KeyInput::Event KeyInput::Next() {
    for (;;) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {state_->signal_fd, POLLIN, 0}};
        const int ready = poll(fds, state_->signal_fd >= 0 ? 2 : 1, -1);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Event{Event::Kind::EndOfInput};
        }
        if (fds[1].revents != 0) {
            if (const std::optional<int> signal = TakeSignal(0)) {
                return Event{Event::Kind::Signal, 0, *signal};
            }
        }
        if (fds[0].revents != 0) {
            char key = 0;
            const ssize_t count = read(STDIN_FILENO, &key, 1);
            if (count == 1) {
                return Event{Event::Kind::Key, key};
            }
            if (count < 0 && errno == EINTR) {
                continue;
            }
            return Event{Event::Kind::EndOfInput};  // closed input never spins
        }
    }
}

void Reraise(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    std::_Exit(128 + signal);
}

}  // namespace platform::console
