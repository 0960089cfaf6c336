#pragma once
// Helpers for the dialog form tests: fake monitors under the display list, freeing closed forms, and acting
// on a modal dialog from inside its own loop.

#include <QWidget>

#include <functional>

namespace common::testing {

// Two teaching monitors side by side; the first is primary with a work area of this height.
void UsePrimaryWorkAreaHeight(int work_area_height);
// Monitors of which none is primary.
void UseNoPrimaryDisplay();

// Runs the pending deferred deletions (forms that closed with delete-on-close).
void FlushDeletes();

// Once a modal dialog runs its loop, calls act with it (the active modal widget).
void WhenModal(std::function<void(QWidget* modal)> act);

}  // namespace common::testing
