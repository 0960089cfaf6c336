#pragma once
// The station form: the full-width form over both teaching screens that shows the windows' live thumbnails.

#include <QWidget>

namespace kv {

class TContainer;
class TVisibleWin;

class TStationForm : public QWidget {
  public:
    explicit TStationForm(QWidget* owner = nullptr);
    ~TStationForm() override;

    // The thumbnail update of one screen (every 50 ms for each container); changed is set when the form
    // must be repainted.
    void UpdateTiles(TContainer* container, bool& changed);

    // The window whose tile is pressed; the scanner clears it when the window vanishes.
    TVisibleWin* PressedWin = nullptr;
};

extern TStationForm* StationForm;

}  // namespace kv
