#include "Kv/WindowScanner.h"

#include <algorithm>
#include <array>
#include <memory>

#include "Common/DisplayList.h"
#include "Common/Global.h"
#include "Common/PresentationWindows.h"
#include "Common/Utils.h"
#include "Kv/Container.h"
#include "Kv/CoverForm.h"
#include "Kv/KvMainForm.h"
#include "Kv/ReturnForm.h"
#include "Kv/StationForm.h"
#include "Kv/VisibleWin.h"
#include "platform/mainthread/MainThread.h"

namespace kv {

namespace x11 = platform::x11;

std::int32_t ScanIndex = 0;
bool ReadingBarVisible = false;
bool ReadingBarShown = false;

namespace {

constexpr std::array<const char*, 4> kSkippedClasses = {"FMTScreenShotForm", "FMTNvDialog", "FMTRoomMainForm",
                                                        "FMTMainBrowserForm"};
constexpr std::array<const char*, 2> kOwnFormClasses = {"FMTKvMainForm", "FMTStationForm"};
constexpr int kAdoptAtSeenCount = 5;
constexpr std::uint64_t kOpenWindowMs = 9999;
constexpr int kBarSize = 92;

x11::Rect ToX11(const common::TRect& r) {
    return x11::Rect{r.Left, r.Top, r.Right, r.Bottom};
}

common::TRect FromX11(const x11::Rect& r) {
    return common::TRect{r.left, r.top, r.right, r.bottom};
}

bool Inside(const common::TRect& r, const common::TRect& box) {
    return r.Left >= box.Left && r.Top >= box.Top && r.Right <= box.Right && r.Bottom <= box.Bottom;
}

void Place(x11::WindowId window, std::optional<common::TRect> frame, x11::Stacking stacking, bool activate) {
    x11::Placement placement;
    if (frame) {
        placement.frame = ToX11(*frame);
    }
    placement.stacking = stacking;
    placement.activate = activate;
    placement.wait = false;  // the pass does not wait for the window manager
    x11::PlaceWindow(window, placement);
}

// Centred in box, of that size (halves rounded toward zero).
common::TRect CentredIn(const common::TRect& box, int width, int height) {
    const int left = box.Left + (box.Width() - width) / 2;
    const int top = box.Top + (box.Height() - height) / 2;
    return common::TRect{left, top, left + width, top + height};
}

bool IsFreeWin(x11::WindowId window) {
    return (LeftContainer && LeftContainer->FreeWin == window) ||
           (RightContainer && RightContainer->FreeWin == window);
}

bool CoverHasChild(const TContainer& container) {
    const x11::WindowId cover = container.CoverWindow;
    return cover != 0 && !x11::ChildWindows(cover).empty();
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// EnumWindowsProc: false stops the enumeration.
bool Visit(x11::WindowId window, ScanPassResult& pass) {
    if (!common::AppRunning) {
        return false;
    }
    const std::optional<x11::WindowInfo> info = x11::Describe(window);
    if (!info || !info->visible || info->tool_window || info->cloaked ||
        StartsWith(info->class_name, "#32770") ||
        std::find(kSkippedClasses.begin(), kSkippedClasses.end(), info->class_name) !=
            kSkippedClasses.end() ||
        info->title.empty()) {
        return true;
    }
    if (info->pid == common::MyProcessID) {
        if (std::find(kOwnFormClasses.begin(), kOwnFormClasses.end(), info->class_name) !=
            kOwnFormClasses.end()) {
            MetWindow own;
            own.kind = MetWindow::Kind::OwnForm;
            pass.met.push_back(std::move(own));
        }
        return true;
    }
    common::TRect frame = FromX11(info->frame);
    if (info->title == "Lumora投屏" || (info->class_name == "SDL_app" && info->title == "Lumora")) {
        // Frame and window rectangle are one on X11: k = 1.
        if (LeftContainer) {
            const common::TRect bounds = common::GetDisplayBounds(LeftContainer->DisplayRecord);
            Place(window, CentredIn(bounds, frame.Width(), frame.Height()), x11::Stacking::Topmost, true);
        }
        return true;
    }
    if (info->minimized) {
        x11::RestoreWindow(window);
    } else if (info->maximized) {
        x11::RestoreWindow(window);
        frame = common::GetDisplayBounds(common::MainDisplay);
        Place(window, frame, x11::Stacking::Unchanged, false);
    } else if (!IsFreeWin(window)) {
        const common::TRect md = common::GetDisplayBounds(common::MainDisplay);
        if (!Inside(frame, md)) {
            frame = CentredIn(md, std::min(frame.Width(), md.Width()), std::min(frame.Height(), md.Height()));
            Place(window, frame, x11::Stacking::Unchanged, false);
        }
    }
    if (frame.Width() <= 199 && frame.Height() < 200) {
        return true;
    }
    MetWindow met;
    met.handle = window;
    met.process_id = info->pid;
    met.win_class = QString::fromStdString(info->class_name).left(159);
    met.title = QString::fromStdString(info->title).left(159);
    met.frame = frame;
    met.owner = info->owner;
    pass.met.push_back(std::move(met));
    return true;
}

// Algorithm 5 and 6: a known window met again.
void Refresh(TVisibleWin& record, const MetWindow& met, bool refresh_title) {
    record.Seen = true;
    ++record.SeenCount;
    const int z = ScanIndex++;
    if (record.ZIndex != z || !(record.Frame == met.frame)) {
        record.Changed = true;
        record.ZIndex = z;
        record.Frame = met.frame;
    }
    if (refresh_title && record.Title != met.title) {
        record.Title = met.title;
        record.Changed = true;
    }
}

bool OpenedFromABar(const TVisibleWin& record) {
    std::lock_guard lock(common::OpenStateLock);
    if (common::Processes.count(record.ProcessId) != 0) {
        return true;
    }
    const std::uint64_t since =
        static_cast<std::uint64_t>(common::NowMs() - std::max(common::LeftOpenTime, common::RightOpenTime));
    return since <= kOpenWindowMs;
}

TContainer* AdoptionTarget() {
    std::lock_guard lock(common::OpenStateLock);
    return common::RightOpenTime >= common::LeftOpenTime ? RightContainer.get() : LeftContainer.get();
}

void Classify(const MetWindow& met, std::vector<std::unique_ptr<TVisibleWin>>& retired) {
    if (common::IsPptSlideShow(met.win_class, met.title) ||
        common::IsWpsSlideShow(met.win_class, met.title)) {
        SlideShowWin = met.handle;
        const QString document = common::GetPresentationTitle(met.title);
        for (auto& [handle, record] : VisibleWinMap) {
            if (IsPresentationWin(*record) && common::GetPresentationTitle(record->Title) == document) {
                auto show = std::make_unique<TVisibleWin>(met.handle, met.frame, met.title, met.win_class,
                                                          ScanIndex++, met.process_id);
                if (record->Player) {
                    PlayerWinMap.erase(record->Player->Handle);
                    retired.push_back(std::move(record->Player));
                }
                PlayerWinMap[met.handle] = show.get();
                record->Player = std::move(show);
                record->Changed = true;
                return;
            }
        }
        return;  // tried again in the next pass
    }
    if (met.owner != 0) {
        DialogWinMap[met.handle] = 1;
        return;
    }
    auto record = std::make_unique<TVisibleWin>(met.handle, met.frame, met.title, met.win_class, ScanIndex++,
                                                met.process_id);
    VisibleWinVtr.push_back(record.get());
    VisibleWinMap[met.handle] = std::move(record);
}

void ScanUiStep(std::vector<std::unique_ptr<TVisibleWin>>& retired) {
    const auto unseen = std::remove_if(VisibleWinVtr.begin(), VisibleWinVtr.end(),
                                       [](const TVisibleWin* record) { return !record->Seen; });
    bool any = unseen != VisibleWinVtr.end();
    VisibleWinVtr.erase(unseen, VisibleWinVtr.end());
    any = any || std::any_of(VisibleWinVtr.begin(), VisibleWinVtr.end(),
                             [](const TVisibleWin* record) { return record->Changed; });

    for (auto it = DialogWinMap.begin(); it != DialogWinMap.end();) {
        if (it->second == 0) {
            it = DialogWinMap.erase(it);
        } else {
            PlaceOwnedDialog(it->first);
            ++it;
        }
    }

    for (auto it = VisibleWinMap.begin(); it != VisibleWinMap.end();) {
        TVisibleWin* record = it->second.get();
        if (record->Seen) {
            if (record->Player && !record->Player->Seen) {
                if (SnapshotWin == record) {
                    SnapshotWin = nullptr;
                }
                PlayerWinMap.erase(record->Player->Handle);
                record->Player.reset();
                record->Changed = true;
                Place(record->Handle, std::nullopt, x11::Stacking::Bottom, false);
            }
            ++it;
            continue;
        }
        TVisibleWin* gone = record;
        ++it;
        if (StationForm != nullptr) {
            StationForm->RecordGoing(gone);  // a hover that holds it ends first
        }
        if (LeftContainer) {
            LeftContainer->RemoveWin(gone);
        }
        if (RightContainer) {
            RightContainer->RemoveWin(gone);
        }
        DestroyVisibleWin(gone->Handle);
    }

    if (any) {
        for (TContainer* container : {LeftContainer.get(), RightContainer.get()}) {
            if (container != nullptr) {
                container->RefreshNavBar();
            }
        }
    }

    bool free_win_shown = false;
    for (TileList* tiles : {&LeftMonitorItemVtr, &RightMonitorItemVtr}) {
        const TContainer* own = tiles == &LeftMonitorItemVtr ? LeftContainer.get() : RightContainer.get();
        for (const std::unique_ptr<TMonitorItem>& tile : *tiles) {
            if (ReadingBarShown != ReadingBarVisible && tile->Thumbnail != 0) {
                tile->DropThumbnail();
            }
            KeepWinPlace(*tile->Win);
            if (own != nullptr && own->FreeWin != 0 && tile->Win->Handle == own->FreeWin) {
                free_win_shown = true;
            }
        }
    }
    if (ReturnForm != nullptr) {
        ReturnForm->SetBarVisible(free_win_shown);
    }
    ReadingBarShown = ReadingBarVisible;
    retired.clear();  // replaced slide-show records, out of every collection
}

}  // namespace

bool IsPresentationWin(const TVisibleWin& window) {
    const QString& c = window.WinClass;
    const QString& t = window.Title;
    auto ends_with = [&](const QString& suffix) {
        const int at = static_cast<int>(t.indexOf(suffix));
        return at >= 0 && at + suffix.size() == t.size();
    };
    if (c == QLatin1String("PPTFrameClass")) {
        return true;
    }
    if (ends_with(QStringLiteral(" - WPS Office")) &&
        (c == QLatin1String("QWidget") || c == QLatin1String("PP12FrameClass"))) {
        return true;
    }
    return !t.contains(QStringLiteral(" - WPS Office")) && ends_with(QStringLiteral(" - WPS 演示")) &&
           (c == QLatin1String("QWidget") || c == QLatin1String("PP11FrameClass"));
}

void KeepWinPlace(TVisibleWin& window) {
    const x11::WindowId h = window.Player ? window.Player->Handle : window.Handle;
    const std::optional<x11::WindowInfo> info = x11::Describe(h);
    if (!info) {
        return;
    }
    common::TRect wr = FromX11(info->frame);
    TContainer* owner = nullptr;
    if (LeftContainer && LeftContainer->FreeWin == window.Handle) {
        owner = LeftContainer.get();
    } else if (RightContainer && RightContainer->FreeWin == window.Handle) {
        owner = RightContainer.get();
    }
    if (owner == nullptr) {
        const common::TRect md = common::GetDisplayBounds(common::MainDisplay);
        if (!Inside(wr, md)) {
            common::FitRect(wr, md);
            Place(h, wr, x11::Stacking::Bottom, false);
        }
        return;
    }
    common::TRect db = common::GetDisplayBounds(owner->DisplayRecord);
    if (ReturnForm != nullptr) {
        ReturnForm->setGeometry(db.ToQRect());
    }
    if (CoverHasChild(*owner)) {
        db = common::TRect{0, 0, db.Width(), db.Height()};
    }
    if (!Inside(wr, db)) {
        common::FitRect(wr, db);
        Place(h, wr, x11::Stacking::Top, true);
    }
    if (ReturnForm != nullptr) {
        ReturnForm->PlaceBar(QRect(db.Width() - kBarSize, (db.Height() - kBarSize) / 2, kBarSize, kBarSize));
    }
}

void PlaceOwnedDialog(x11::WindowId dialog) {
    const std::optional<x11::WindowInfo> info = x11::Describe(dialog);
    if (!info || info->owner == 0 || StationForm == nullptr) {
        return;
    }
    TContainer* shown_on = nullptr;
    for (TContainer* container : {LeftContainer.get(), RightContainer.get()}) {
        if (container == nullptr || shown_on != nullptr) {
            continue;
        }
        for (const std::unique_ptr<TMonitorItem>& tile : container->Tiles()) {
            if (tile->Win->Handle == info->owner) {
                shown_on = container;
                break;
            }
        }
    }
    if (shown_on == nullptr) {
        return;
    }
    const common::TRect layout = shown_on->Area;  // the station form's layout of that screen
    const int width = info->frame.width();
    const int height = info->frame.height();
    const QPoint inside(static_cast<int>((layout.Width() - width) * 0.5),
                        static_cast<int>((layout.Height() - height) * 0.5));
    const QPoint on_screen = StationForm->mapToGlobal(inside + QPoint(layout.Left, layout.Top));
    Place(dialog, common::TRect{on_screen.x(), on_screen.y(), on_screen.x() + width, on_screen.y() + height},
          x11::Stacking::Top, true);
}

void AdoptWindow(TContainer* target, TVisibleWin* record) {
    TileList& own = target->Tiles();
    TContainer* other_container = target->Other();
    TileList& other = other_container->Tiles();
    if (own.size() == 1 && other.size() == 1 && own[0]->Win == other[0]->Win) {
        target->TakeWin(own[0]->Win);
    }
    target->AddWin(record);
    if (other.empty()) {
        other_container->AddWin(record);
    }
}

ScanPassResult CollectPass() {
    ScanPassResult pass;
    for (TContainer* container : {LeftContainer.get(), RightContainer.get()}) {
        if (container != nullptr && container->CoverWindow != 0) {
            const std::vector<x11::WindowId> children = x11::ChildWindows(container->CoverWindow);
            if (!children.empty()) {
                Visit(children.front(), pass);
            }
        }
    }
    for (x11::WindowId window : x11::TopLevelWindows()) {
        if (!Visit(window, pass)) {
            break;
        }
    }
    const x11::WindowId reading_bar = x11::FindWindow("MsoCommandBar", "继续阅读");
    pass.reading_bar_visible = reading_bar != 0 && x11::IsWindowVisible(reading_bar);
    return pass;
}

void ApplyPass(const ScanPassResult& pass) {
    for (auto& [handle, record] : VisibleWinMap) {
        record->Seen = false;
        record->Changed = false;
    }
    for (auto& [handle, record] : PlayerWinMap) {
        record->Seen = false;
        record->Changed = false;
    }
    for (auto& [handle, flag] : DialogWinMap) {
        flag = 0;
    }
    ScanIndex = 0;
    SlideShowWin = 0;
    std::vector<std::unique_ptr<TVisibleWin>> retired;
    for (const MetWindow& met : pass.met) {
        if (met.kind == MetWindow::Kind::OwnForm) {
            if (ScanIndex == 0) {
                ScanIndex = 1;
            }
            continue;
        }
        if (auto known = VisibleWinMap.find(met.handle); known != VisibleWinMap.end()) {
            TVisibleWin& record = *known->second;
            Refresh(record, met, true);
            if (record.SeenCount == kAdoptAtSeenCount && OpenedFromABar(record) && LeftContainer &&
                RightContainer) {
                AdoptWindow(AdoptionTarget(), &record);
            }
        } else if (auto show = PlayerWinMap.find(met.handle); show != PlayerWinMap.end()) {
            Refresh(*show->second, met, false);
        } else {
            Classify(met, retired);
        }
    }
    ReadingBarVisible = pass.reading_bar_visible;
    ScanUiStep(retired);
}

bool ScanPass(std::stop_token stop) {
    const ScanPassResult pass = CollectPass();
    return platform::mainthread::Synchronize([&pass] { ApplyPass(pass); }, stop);
}

}  // namespace kv
