#include "Kv/StationForm.h"

namespace kv {

TStationForm* StationForm = nullptr;

TStationForm::TStationForm(QWidget* owner) : QWidget(owner, Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("StationForm"));
    setWindowTitle(QStringLiteral("Ventaro双屏"));
}

TStationForm::~TStationForm() {
    StationForm = nullptr;
}

}  // namespace kv
