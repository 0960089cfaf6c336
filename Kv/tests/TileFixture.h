#pragma once
// Two teaching screens on fakes: a fake window system (thumbnails, keys, captures), a station form over
// two 1600 x 1080 displays, and the two containers with their stand-in bars and covers and real boards.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>

#include "Board/BoardResources.h"
#include "Common/Global.h"
#include "Common/SysConfig.h"
#include "Kv/Container.h"
#include "Kv/CoverForm.h"
#include "Kv/ImageControl.h"
#include "Kv/MonitorItem.h"
#include "Kv/StationForm.h"
#include "Kv/TrayFrame.h"
#include "Kv/VisibleWin.h"
#include "platform/x11/FakeWindowSystem.h"

namespace kv {

namespace x11 = platform::x11;

// What the station form paints on one of its halves, read back.
inline QImage PaintedLayout(QWidget* layout) {
    QImage image(layout->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    StationForm->PaintLayout(layout, painter);
    return image;
}

class TileTest : public ::testing::Test {
  protected:
    explicit TileTest(int scale = 100) {
        auto windows = std::make_unique<x11::FakeWindowSystem>();
        windows_ = windows.get();
        x11::SetWindowSystem(std::move(windows));
        common::SysConfig = std::make_unique<common::TSysConfig>();
        common::LoadSharedBitmaps(pictures_.path() + "/");  // as start-up does before the station form
        board::InitBoardResources();
        left_display_ = Display(0, scale, "TEACH1");
        right_display_ = Display(1600, scale, "TEACH2");
        station_ = std::make_unique<TStationForm>();
        StationForm = station_.get();
        station_->setGeometry(0, 0, 3200, 1080);
        station_->UpdateTimer.stop();  // the tests drive the updates themselves
        CreateContainers(&left_display_, &right_display_);
    }
    ~TileTest() override {
        DestroyContainers();
        VisibleWinVtr.clear();
        PlayerWinMap.clear();
        VisibleWinMap.clear();
        SnapshotWin = nullptr;
        BoardcastWin = nullptr;
        SnapshotBmp.reset();
        station_.reset();
        common::SysConfig.reset();
        x11::SetWindowSystem(nullptr);
    }

    static common::TNvDisplay Display(int left, int scale, const char* name) {
        common::TNvDisplay display;
        display.Scale = scale;
        display.Bounds = display.WorkArea = common::TRect{left, 0, left + 1600, 1080};
        display.DeviceName = name;
        return display;
    }

    // A window of another program of that source size, kept as the scanner would.
    // contents, when given, is what a capture of it returns.
    TVisibleWin* Window(const std::string& title, int width = 800, int height = 600,
                        const char* win_class = "Notepad", x11::Image contents = {}) {
        x11::WindowInfo info;
        info.class_name = win_class;
        info.title = title;
        info.visible = true;
        info.geometry = info.frame = x11::Rect{0, 0, width, height};
        const x11::WindowId id = windows_->Add(info, 0, std::move(contents));
        auto record = std::make_unique<TVisibleWin>(id, common::TRect{0, 0, width, height},
                                                    QString::fromStdString(title), win_class, 0, 1234);
        TVisibleWin* kept = record.get();
        VisibleWinMap[id] = std::move(record);
        VisibleWinVtr.push_back(kept);
        return kept;
    }

    // Gives the window a running slide show.
    TVisibleWin* StartSlideShow(TVisibleWin* editor, int width = 1600, int height = 900) {
        x11::WindowInfo info;
        info.class_name = "screenClass";
        info.title = "PowerPoint 幻灯片放映 - [deck.pptx]";
        info.visible = true;
        info.geometry = info.frame = x11::Rect{0, 0, width, height};
        x11::Image slide;
        slide.width = 4;
        slide.height = 2;
        slide.pixels.assign(8, 0xFF336699u);
        const x11::WindowId id = windows_->Add(info, 0, slide);
        editor->Player =
            std::make_unique<TVisibleWin>(id, common::TRect{0, 0, width, height},
                                          QString::fromStdString(info.title), "screenClass", 0, 1234);
        PlayerWinMap[id] = editor->Player.get();
        return editor->Player.get();
    }

    std::vector<x11::FakeWindowSystem::ThumbnailRecord> Thumbnails() const { return windows_->thumbnails(); }

    QTemporaryDir pictures_;
    x11::FakeWindowSystem* windows_ = nullptr;
    common::TNvDisplay left_display_;
    common::TNvDisplay right_display_;
    std::unique_ptr<TStationForm> station_;
};

}  // namespace kv
