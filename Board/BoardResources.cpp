#include "Board/BoardResources.h"

#include "Board/PenStamps.h"
#include "Board/ShellServices.h"
#include "Common/HostBuild.h"
#include "Common/Utils.h"

namespace board {

const std::array<std::array<const char*, kToolButtonStates>, kToolButtonRows> ToolBtnNames = {{
    {"ANNOTATE_PRIOR_NORMAL", "ANNOTATE_PRIOR_OVER", "ANNOTATE_PRIOR_NA"},
    {"ANNOTATE_NEXT_NORMAL", "ANNOTATE_NEXT_OVER", "ANNOTATE_NEXT_NA"},
    {"ANNOTATE_CREATE_NORMAL", "ANNOTATE_CREATE_OVER", "ANNOTATE_CREATE_NA"},
    {"ANNOTATE_BOARD_NORMAL", "ANNOTATE_BOARD_OVER", ""},
    {"ANNOTATE_PEN_NORMAL", "ANNOTATE_PEN_OVER", ""},
    {"ANNOTATE_ERASER_NORMAL", "ANNOTATE_ERASER_OVER", ""},
    {"ANNOTATE_UNDO_NORMAL", "ANNOTATE_UNDO_OVER", "ANNOTATE_UNDO_NA"},
    {"ANNOTATE_SAVE_NORMAL", "ANNOTATE_SAVE_OVER", "ANNOTATE_SAVE_NA"},
    {"ANNOTATE_CLOSE_NORMAL", "ANNOTATE_CLOSE_OVER", ""},
}};
const std::array<const char*, 2> PenModelNames = {"PM_SOFT", "PM_HARD"};
const std::array<const char*, 3> EraserModeNames = {"EM_RECT", "EM_TRAP", "EM_CLEAN"};
const std::array<const char*, 4> BkgModeNames = {"BM_GREEN", "BM_BLACK", "BM_WHITE", "BM_SCREEN"};
const std::array<const char*, 3> GridTypeNames = {"BT_NONE", "BT_TIAN", "BT_XIAN"};
const std::array<const char*, 3> GridSizeNames = {"BS_XIAO", "BS_ZHONG", "BS_DA"};

const std::array<QRgb, kPenColorCount> PenColors = {0xFFFF0000, 0xFF0000FF, 0xFF00FF00,
                                                    0xFFFFFF00, 0xFFFFFFFF, 0xFFFF00FF};

QPen NavFrameBrush(QColor::fromRgba(0xFFFFFFFF));
QPen NavViewBrush(QColor::fromRgba(0xAF000000));
QString BoardTempDir;
std::array<QImage, kStampCount> DotBmps;
std::array<QImage, kStampCount> TintedDotBmps;
int TintIndex = -1;
std::array<std::array<QImage, kToolButtonStates>, kToolButtonRows> ToolBtnBmps;
std::array<QPen, kPenColorCount> ColorBrushes;
QPen FrameBrush;
std::array<QImage, kGridTileCount> TianTiles;
std::array<QImage, kGridTileCount> XianTiles;
std::array<QImage, 2> SyncBmps;
int BoardMaxWidth = 5760;
int BoardMaxHeight = 3240;

int ValidColorIndex(int colorIndex) {
    return colorIndex >= 0 && colorIndex < kPenColorCount ? colorIndex : 0;
}

void InitBoardResources() {
    for (int n = 1; n <= kStampCount; ++n) {
        common::LoadResourceBitmap(DotBmps[static_cast<size_t>(n - 1)], QStringLiteral("DOT_%1").arg(n));
        TintedDotBmps[static_cast<size_t>(n - 1)] = QImage();
    }
    TintIndex = -1;
    SetPenColor(0);
    for (int row = 0; row < kToolButtonRows; ++row) {
        for (int state = 0; state < kToolButtonStates; ++state) {
            const char* name = ToolBtnNames[static_cast<size_t>(row)][static_cast<size_t>(state)];
            QImage& slot = ToolBtnBmps[static_cast<size_t>(row)][static_cast<size_t>(state)];
            slot = QImage();
            if (*name != '\0') {
                common::LoadResourceBitmap(slot, QString::fromLatin1(name));
            }
        }
    }
    FrameBrush = QPen(QColor::fromRgba(0xFF777777));
    FrameBrush.setWidth(1);
    for (int i = 0; i < kPenColorCount; ++i) {
        ColorBrushes[static_cast<size_t>(i)] = QPen(QColor::fromRgba(PenColors[static_cast<size_t>(i)]), 3,
                                                    Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    }
    BoardTempDir = common::MakeTempDir(QStringLiteral("Board"));
    if (common::CurrentHostBuild() == common::HostBuild::Orvel) {
        RequireShellServices().LoadSettings(common::GetAppPath() + QStringLiteral("Orvel.bin"));
    }
}

void CompleteBoardResources() {
    if (SyncBmps[0].isNull()) {
        common::LoadResourceBitmap(SyncBmps[0], QStringLiteral("BOARD_ASYNC"));
        common::LoadResourceBitmap(SyncBmps[1], QStringLiteral("BOARD_SYNC"));
        for (int size = 1; size <= kGridTileCount; ++size) {
            common::LoadResourceBitmap(TianTiles[static_cast<size_t>(size - 1)],
                                       QStringLiteral("BOARD_BKG_TIAN%1").arg(size));
            common::LoadResourceBitmap(XianTiles[static_cast<size_t>(size - 1)],
                                       QStringLiteral("BOARD_BKG_XIAN%1").arg(size));
        }
    }
    NavFrameBrush.setWidth(3);
    NavViewBrush.setWidth(1);
}

}  // namespace board
