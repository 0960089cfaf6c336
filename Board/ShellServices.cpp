#include "Board/ShellServices.h"

#include <stdexcept>

namespace board {

namespace {

ShellServices*& ServicesSlot() {
    static ShellServices* services = nullptr;
    return services;
}

}  // namespace

void SetShellServices(ShellServices* services) {
    ServicesSlot() = services;
}

ShellServices* GetShellServices() {
    return ServicesSlot();
}

ShellServices& RequireShellServices() {
    ShellServices* services = ServicesSlot();
    if (services == nullptr) {
        throw std::logic_error("the shell's build of the board runs without the shell's services");
    }
    return *services;
}

}  // namespace board
