#pragma once
// Pictures, brushes and values shared by every board of the program. The unit's initialisation makes the
// name tables and the navigator brushes, InitBoardResources the stamps, tool-bar pictures and colour
// brushes, and the first board's construction the grid tiles and page-indicator marks
// (CompleteBoardResources). Nothing here is released before the program ends.

#include <QImage>
#include <QPen>
#include <QString>
#include <QtGlobal>

#include <array>

namespace board {

inline constexpr int kToolButtonRows = 9;
inline constexpr int kToolButtonStates = 3;
inline constexpr int kStampCount = 20;
inline constexpr int kPenColorCount = 6;
inline constexpr int kGridTileCount = 3;

// Resource names of the tool-bar state pictures: row = the image's Tag, column = state (0 normal, 1 under
// the pointer or active, 2 disabled). An empty name means the row has no such picture.
extern const std::array<std::array<const char*, kToolButtonStates>, kToolButtonRows> ToolBtnNames;
extern const std::array<const char*, 2> PenModelNames;
extern const std::array<const char*, 3> EraserModeNames;
extern const std::array<const char*, 4> BkgModeNames;
extern const std::array<const char*, 3> GridTypeNames;
extern const std::array<const char*, 3> GridSizeNames;

// Pen colours by colour index: the hard pen's colour and the soft pen's tint mask.
extern const std::array<QRgb, kPenColorCount> PenColors;

extern QPen NavFrameBrush;
extern QPen NavViewBrush;
extern QString BoardTempDir;
// Stamp n (1..20) of the soft pen is entry n - 1.
extern std::array<QImage, kStampCount> DotBmps;
// The stamps tinted to TintIndex, the colour index they carry (-1 before the first tinting).
extern std::array<QImage, kStampCount> TintedDotBmps;
extern int TintIndex;
// Null where ToolBtnNames has no name.
extern std::array<std::array<QImage, kToolButtonStates>, kToolButtonRows> ToolBtnBmps;
extern std::array<QPen, kPenColorCount> ColorBrushes;
// Outline of the rectangle erase and of the lasso.
extern QPen FrameBrush;
extern std::array<QImage, kGridTileCount> TianTiles;
extern std::array<QImage, kGridTileCount> XianTiles;
// 0 "BOARD_ASYNC", 1 "BOARD_SYNC".
extern std::array<QImage, 2> SyncBmps;
// Canvas size in pixels; each board construction copies it from the settings.
extern int BoardMaxWidth;
extern int BoardMaxHeight;

// Loads the stamps and tool-bar pictures, makes the colour and frame brushes, tints the stamps for colour 0
// and makes BoardTempDir. A missing picture throws and leaves the later values unmade. The shell's build
// ends by loading the shell's settings (ShellServices::LoadSettings).
void InitBoardResources();

// The part of the set that the first board construction makes: the page-indicator marks and the grid
// tiles when they are not loaded yet; every construction sets the navigator brush widths again.
void CompleteBoardResources();

// Colour indexes come unchecked from the settings file: anything outside 0..5 falls back to 0.
int ValidColorIndex(int colorIndex);

}  // namespace board
