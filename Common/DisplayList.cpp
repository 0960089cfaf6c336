#include "Common/DisplayList.h"

#include <cstdint>
#include <memory>

#include "Common/Exception.h"
#include "Common/Utils.h"
#include "platform/displays/Displays.h"

namespace common {

std::vector<TNvDisplay*> Displays;
std::vector<TNvDisplay*> ExtDisplays;
TNvDisplay* MainDisplay = nullptr;

namespace {

// The records Displays points at.
std::vector<std::unique_ptr<TNvDisplay>> records;
int enumeration_counter = 0;
bool enumerated = false;

TRect ToTRect(const platform::displays::Rect& r) {
    return TRect{r.left, r.top, r.right, r.bottom};
}

void MonitorEnumProc(const platform::displays::Monitor& monitor) {
    ++enumeration_counter;
    auto record = std::make_unique<TNvDisplay>();
    record->Id = enumeration_counter;
    record->IsPrimary = monitor.primary;
    record->Scale = ScaleOfDpi(monitor.dpi);
    record->Bounds = ToTRect(monitor.bounds);
    record->WorkArea = ToTRect(monitor.work_area);
    record->DeviceName = QString::fromStdString(monitor.name);
    Displays.push_back(record.get());
    records.push_back(std::move(record));
}

void Enumerate() {
    for (const platform::displays::Monitor& monitor : platform::displays::EnumerateMonitors()) {
        MonitorEnumProc(monitor);
    }
    enumerated = true;
}

// Left and top stay physical; only width and height are scaled. A scale that is no percentage counts as 100.
TRect ToLogical(const TRect& r, int scale) {
    const std::int64_t s = scale > 0 ? scale : 100;
    return TRect{r.Left, r.Top, static_cast<int>(r.Left + std::int64_t{r.Right - r.Left} * 100 / s),
                 static_cast<int>(r.Top + std::int64_t{r.Bottom - r.Top} * 100 / s)};
}

}  // namespace

int ScaleOfDpi(int dpi) {
    float factor = 1.0f;
    if (GetOsVersion() >= 8.1 && dpi > 0) {
        factor = static_cast<float>(dpi) / 96.0f;
    }
    const int scale = static_cast<int>(factor * 100.0f);
    return scale > 0 ? scale : 100;
}

void InitDisplays() {
    if (!enumerated) {
        Enumerate();
    }
}

void RefreshDisplays(const std::set<QString>* selected) {
    Displays.clear();
    ExtDisplays.clear();
    MainDisplay = nullptr;
    records.clear();
    enumeration_counter = 0;
    Enumerate();

    const bool selection_counts =
        selected != nullptr && !selected->empty() && selected->size() < Displays.size();
    for (TNvDisplay* display : Displays) {
        if (!selection_counts || selected->count(display->DeviceName) > 0) {
            ExtDisplays.push_back(display);
        } else {
            MainDisplay = display;
        }
    }
    if (MainDisplay == nullptr) {
        MainDisplay = GetPrimaryDisplay();
    }
}

TNvDisplay* GetPrimaryDisplay() {
    InitDisplays();
    for (TNvDisplay* display : Displays) {
        if (display->IsPrimary) {
            return display;
        }
    }
    throw Exception(QString());
}

TRect GetDisplayBounds(const TNvDisplay* display) {
    return ToLogical(display->Bounds, display->Scale);
}

TRect GetDisplayWorkArea(const TNvDisplay* display) {
    return ToLogical(display->WorkArea, display->Scale);
}

}  // namespace common
