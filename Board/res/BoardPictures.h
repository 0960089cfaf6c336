#pragma once
// The board's own pictures, drawn in code: pen stamps, grid tiles, tool-bar and panel pictures and the
// page-indicator marks. The build turns them into the program's named PNG resources.

#include <QImage>
#include <QString>

namespace board::pictures {

// The picture for a resource name, or a null image for a name the board does not have.
QImage DrawBoardPicture(const QString& name);

// Side of soft-pen stamp n (1..20): 3 up to n = 3, then 2 x (n div 2) + 1.
int StampSide(int n);

}  // namespace board::pictures
