#pragma once
// Saving board pages as pictures: each page composed anew from its data (a background made for the file,
// the operations replayed over it) and written with the encoder its file name's extension picks.

#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>

#include "Board/FolderPicker.h"
#include "Board/Page.h"
#include "Board/PageList.h"
#include "Common/Exception.h"

namespace board {

// The encoder could not write a page's file; the text is the encoder's.
class PageSaveError : public common::Exception {
  public:
    using common::Exception::Exception;
};

// Background colour of a plain page in a file (darker than on the screen).
QRgb FileBackgroundColor(int background);

// Composes the page and writes it to fileName. A picture page is width x height with its picture stretched
// over it; a plain page is MaxX x MaxY (its used extent) from the canvas origin. A plain page whose extent
// has no area has no picture: nothing is written and the result is false. Raises BackgroundFileMissing
// when a picture page's file is gone and PageSaveError when the encoder fails.
bool RenderPageToFile(const TPage& page, const QString& fileName, int width, int height);

// The save button: asks the picker for a folder and writes pages 0 to pageIndex as "<index>.jpg" there.
// Kelvane's build skips pages without operations, Orvel's writes them all. Returns the files written;
// nothing when the teacher cancels. The errors of RenderPageToFile end the loop; the files written before
// stay.
QStringList SavePages(FolderPicker& picker, const TPageList& pages, int pageIndex, QSize form);

}  // namespace board
