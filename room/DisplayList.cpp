#include "room/DisplayList.h"

#include <deque>

#include "platform/displays/Displays.h"
#include "room/Utils.h"

namespace room {

std::vector<TNvDisplay*> Displays;
std::vector<TNvDisplay*> AloneDisplays;
std::vector<TNvDisplay*> CombDisplays;
std::vector<TNvDisplay*> HugeDisplays;

namespace {

// The records behind the lists; a deque keeps their addresses.
std::deque<TNvDisplay> records;

TRect RectOf(const platform::displays::Rect& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// X11 has one DPI for every monitor; none (0) counts as 100 %, so nothing divides by zero.
int ScaleOf(int dpi) {
    const int scale = static_cast<int>(static_cast<float>(dpi) / 96.0F * 100.0F);
    return scale < 1 ? 100 : scale;
}

void Sort(TNvDisplay& display) {
    const long long width = display.Bounds.Width();
    const long long height = display.Bounds.Height();
    if (width * 9 > height * 16) {
        display.Kind = 2;
        CombDisplays.push_back(&display);
        display.CombIndex = static_cast<int>(CombDisplays.size());
    } else if (height > 1200) {
        display.Kind = 3;
        HugeDisplays.push_back(&display);
    } else {
        display.Kind = 1;
        AloneDisplays.push_back(&display);
    }
}

}  // namespace

void EnumDisplays() {
    Displays.clear();
    AloneDisplays.clear();
    CombDisplays.clear();
    HugeDisplays.clear();
    records.clear();
    int counter = 0;
    for (const platform::displays::Monitor& monitor : platform::displays::EnumerateMonitors()) {
        TNvDisplay& display = records.emplace_back();
        display.Id = ++counter;
        display.DeviceName = QString::fromStdString(monitor.name);
        DebugOutput("Monitor Device: %s LeftTop:%d,%d \n", monitor.name.c_str(), monitor.bounds.left,
                    monitor.bounds.top);
        display.IsPrimary = monitor.primary;
        display.Scale = ScaleOf(monitor.dpi);
        display.Bounds = RectOf(monitor.bounds);
        display.WorkArea = RectOf(monitor.work_area);
        Displays.push_back(&display);
        if (!display.IsPrimary)
            Sort(display);
    }
}

TRect GetDisplayWorkArea(const TNvDisplay* display) {
    const TRect& area = display->WorkArea;
    const int scale = display->Scale < 1 ? 100 : display->Scale;
    return {area.Left, area.Top, area.Left + area.Width() * 100 / scale, area.Top + area.Height() * 100 / scale};
}

TNvDisplay* GetPrimaryDisplay() {
    for (TNvDisplay* display : Displays)
        if (display->IsPrimary)
            return display;
    throw common::Exception(std::string());
}

}  // namespace room
