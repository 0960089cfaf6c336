#include "Board/WindowProbe.h"

namespace board {

namespace {

VisibleWindowProbe& ProbeSlot() {
    static VisibleWindowProbe probe;
    return probe;
}

}  // namespace

void SetVisibleWindowProbe(VisibleWindowProbe probe) {
    ProbeSlot() = std::move(probe);
}

bool VisibleWindowExists(const QString& window_class, const QString& caption) {
    const VisibleWindowProbe& probe = ProbeSlot();
    return probe ? probe(window_class, caption) : false;
}

}  // namespace board
