#include "Kv/TrayFrame.h"

#include "Common/Global.h"

namespace kv {

TTrayFrame::TTrayFrame(QWidget* cover, TMonitorItem* tile) : QWidget(cover), tile_(tile) {
    setObjectName(common::NextTrayFrameName());
    resize(kSize, kSize);
    hide();
}

}  // namespace kv
