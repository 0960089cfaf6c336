#pragma once
// Stands in for the window system's shape calls of a room form and records what it is asked for.

#include <QCoreApplication>
#include <QRegion>
#include <vector>

#include "room/RoomMainForm.h"

namespace room {

struct ShapeRecorder {
    explicit ShapeRecorder(TRoomMainForm& form) {
        form.ShapeCalls.set_input = [this](QWidget&, const QRegion& region) {
            inputs.push_back(region);
            return true;
        };
        form.ShapeCalls.set_visible = [this](QWidget&, const QRegion& region) {
            visibles.push_back(region);
            return true;
        };
        form.ShapeCalls.clear_visible = [this](QWidget&) {
            ++clears;
            return true;
        };
        form.ShapeCalls.compositing = [this] { return compositing; };
    }
    // Runs the queued shape update, then forgets what was asked so far.
    void Settle() {
        QCoreApplication::processEvents();
        Forget();
    }
    void Forget() {
        inputs.clear();
        visibles.clear();
        clears = 0;
    }

    bool compositing = false;
    std::vector<QRegion> inputs;
    std::vector<QRegion> visibles;
    int clears = 0;
};

}  // namespace room
