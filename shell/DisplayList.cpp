#include "shell/DisplayList.h"

#include <memory>

#include "Common/DisplayList.h"
#include "Common/Exception.h"
#include "platform/displays/Displays.h"

namespace shell {

std::vector<TNvDisplay*> Displays;
std::vector<TNvDisplay*> AloneDisplays;
std::vector<TNvDisplay*> CombDisplays;
std::vector<TNvDisplay*> HugeDisplays;
int DisplayCounter = 0;
const std::set<QString>* ExcludedDisplays = nullptr;

namespace {

std::vector<std::unique_ptr<TNvDisplay>> records;

common::TRect ToTRect(const platform::displays::Rect& r) {
    return common::TRect{r.left, r.top, r.right, r.bottom};
}

void MonitorEnumProc(const platform::displays::Monitor& monitor) {
    ++DisplayCounter;
    const QString name = QString::fromStdString(monitor.name);
    if (!monitor.primary && ExcludedDisplays != nullptr && ExcludedDisplays->count(name) > 0) {
        return;
    }
    // A monitor without a readable rectangle is left out; it still counts for the next one's Id.
    if (monitor.bounds.right <= monitor.bounds.left || monitor.bounds.bottom <= monitor.bounds.top) {
        return;
    }
    auto record = std::make_unique<TNvDisplay>();
    record->Id = DisplayCounter;
    record->DeviceName = name;
    record->IsPrimary = monitor.primary;
    record->Scale = common::ScaleOfDpi(monitor.dpi);
    record->Bounds = ToTRect(monitor.bounds);
    record->WorkArea = ToTRect(monitor.work_area);
    Displays.push_back(record.get());
    if (!record->IsPrimary) {
        record->Kind = KindOfSize(record->Bounds.Width(), record->Bounds.Height());
        if (record->Kind == KIND_COMBINED) {
            record->CombNo = static_cast<int>(CombDisplays.size()) + 1;
            CombDisplays.push_back(record.get());
        } else if (record->Kind == KIND_ALONE) {
            AloneDisplays.push_back(record.get());
        } else {
            HugeDisplays.push_back(record.get());
        }
    }
    records.push_back(std::move(record));
}

}  // namespace

int KindOfSize(int width, int height) {
    if (9LL * width > 16LL * height) {
        return KIND_COMBINED;
    }
    return height <= 1200 ? KIND_ALONE : KIND_HUGE;
}

void RefreshDisplays(const std::set<QString>* excluded) {
    Displays.clear();
    AloneDisplays.clear();
    CombDisplays.clear();
    HugeDisplays.clear();
    records.clear();
    DisplayCounter = 0;
    ExcludedDisplays = excluded;
    for (const platform::displays::Monitor& monitor : platform::displays::EnumerateMonitors()) {
        MonitorEnumProc(monitor);
    }
    // The set is only the call's.
    ExcludedDisplays = nullptr;
}

TNvDisplay* GetPrimaryDisplay() {
    for (TNvDisplay* display : Displays) {
        if (display->IsPrimary) {
            return display;
        }
    }
    throw common::Exception(QString());
}

common::TRect GetDisplayBounds(const TNvDisplay* display) {
    return common::GetDisplayBounds(display);
}

common::TRect GetDisplayWorkArea(const TNvDisplay* display) {
    return common::GetDisplayWorkArea(display);
}

}  // namespace shell
