#pragma once
// The station form: the full-width form over both teaching screens that shows the windows' live thumbnails.

#include <QWidget>

namespace kv {

class TStationForm : public QWidget {
  public:
    explicit TStationForm(QWidget* owner = nullptr);
    ~TStationForm() override;
};

extern TStationForm* StationForm;

}  // namespace kv
