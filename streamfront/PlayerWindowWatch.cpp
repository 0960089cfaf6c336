#include "streamfront/PlayerWindowWatch.h"

namespace streamfront {

bool PlayerWindowWatch::PlayerWindowVisible() {
    if (player_ == 0 || !platform::x11::IsWindow(player_))
        player_ = platform::x11::FindWindow("SDL_app", "Lumora");
    return player_ != 0 && platform::x11::IsWindowVisible(player_);
}

void UpdateKeyFormVisibility(QWidget& key_form, const QString& code, PlayerWindowWatch& watch) {
    if (code.isEmpty()) {
        if (key_form.isVisible())
            key_form.hide();
        return;
    }
    const bool show = !watch.PlayerWindowVisible();
    if (show != key_form.isVisible())
        key_form.setVisible(show);
}

}  // namespace streamfront
