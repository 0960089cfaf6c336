#pragma once
// Whether the player window (class "SDL_app", caption "Lumora") is shown. Asked every 10 ms, so the found
// window is kept and the window list is walked again only once it is gone.

#include <QString>
#include <QWidget>

#include "platform/x11/Windows.h"

namespace streamfront {

class PlayerWindowWatch {
  public:
    // Mapped and not withdrawn; a minimised player window counts as shown.
    bool PlayerWindowVisible();

  private:
    platform::x11::WindowId player_ = 0;
};

// The key window's rule: with a code it shows while the player window is not shown, else it hides.
void UpdateKeyFormVisibility(QWidget& key_form, const QString& code, PlayerWindowWatch& watch);

}  // namespace streamfront
