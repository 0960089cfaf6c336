#include "Common/Global.h"

#include <QFile>

#include "Common/Exception.h"
#include "Common/Utils.h"

namespace common {

int WM_ROOM_CMD = 1224;
int WM_SKYLO_CMD = 1124;
std::atomic<bool> AppRunning{true};
int ThumbWidth = 178;
int ThumbHeight = 100;
int TileBorder = 4;

unsigned int WM_VENTA_QOR = 0;
std::atomic<std::uint32_t> MyProcessID{0};

std::map<std::uint32_t, ProcessHandle> Processes;
std::int64_t LeftOpenTime = 0;
std::int64_t RightOpenTime = 0;
std::mutex OpenStateLock;

int TrayFrameCount = 0;

QImage WelcomeBmp;
QImage BkgBmp;
QImage TrashBmp;
std::array<QImage, 2 * BTN_PAIR_COUNT> BarBtnBmps;
std::array<QImage, 2 * BTN_PAIR_COUNT> NavBtnBmps;

const std::array<const char*, BTN_PAIR_COUNT> BarBtnNames = {
    "PLAY",  "STOP",     "SNAPSHOT", "SNAPSHOT_STOP", "BROADCAST", "BROADCAST_STOP",
    "POPUP", "EXCHANGE", "ANNOTATE", "CLOSE",         "EXPAND",    "CLLAPSE",
};
const std::array<const char*, BTN_PAIR_COUNT - 1> NavBtnNames = {
    "ABOUT", "EXIT", "OPEN", "ROOM", "TEAM", "AIR", "RECORD", "BOARD", "LEFT", "RIGHT", "RECORDING",
};

namespace {

// The program's own file when there is one, else the built-in picture.
void LoadFileOrResource(QImage& bitmap, const QString& file, const char* resource) {
    if (QFile::exists(file)) {
        if (!bitmap.load(file)) {
            throw Exception(QStringLiteral("Cannot load the picture %1").arg(file));
        }
        return;
    }
    LoadResourceBitmap(bitmap, QString::fromLatin1(resource));
}

}  // namespace

QString NextTrayFrameName() {
    return QStringLiteral("BF_") + QString::number(TrayFrameCount++);
}

void LoadSharedBitmaps(const QString& app_path) {
    LoadFileOrResource(BkgBmp, app_path + QStringLiteral("Bkg.png"), "IMG_BKG");
    LoadFileOrResource(WelcomeBmp, app_path + QStringLiteral("Welcome.png"), "IMG_WELCOME");
    LoadResourceBitmap(TrashBmp, QStringLiteral("IMG_TRASH_NORMAL"));
    for (int i = 0; i < BTN_PAIR_COUNT; ++i) {
        const QString stem = QStringLiteral("CTRL_") + QString::fromLatin1(BarBtnNames[i]);
        LoadResourceBitmap(BarBtnBmps[2 * i], stem + QStringLiteral("_NORMAL"));
        LoadResourceBitmap(BarBtnBmps[2 * i + 1], stem + QStringLiteral("_LIGHT"));
    }
    LoadResourceBitmap(NavBtnBmps[0], QStringLiteral("NAV_LAYOUT_1"));
    LoadResourceBitmap(NavBtnBmps[1], QStringLiteral("NAV_LAYOUT_3"));
    for (int i = 1; i < BTN_PAIR_COUNT; ++i) {
        const QString stem = QStringLiteral("NAV_") + QString::fromLatin1(NavBtnNames[i - 1]);
        LoadResourceBitmap(NavBtnBmps[2 * i], stem + QStringLiteral("_NORMAL"));
        LoadResourceBitmap(NavBtnBmps[2 * i + 1], stem + QStringLiteral("_OVER"));
    }
}

}  // namespace common
