#include "Board/ContainerServices.h"

namespace board {

namespace {

ContainerServices*& ServicesSlot() {
    static ContainerServices* services = nullptr;
    return services;
}

}  // namespace

void SetContainerServices(ContainerServices* services) {
    ServicesSlot() = services;
}

ContainerServices* GetContainerServices() {
    return ServicesSlot();
}

}  // namespace board
