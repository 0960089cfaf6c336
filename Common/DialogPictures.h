#pragma once
// The pictures of the dialog forms' designs, painted by code: the title-bar background and images, the
// message dialog's type icons, and the about box's logo and close mark. The type icons are also built into
// the program's picture resources (DLG_ERROR, DLG_CONFIRM, DLG_INFO) from these painters.

#include <QImage>

namespace common::pictures {

// A title-bar image's three pictures.
struct ImageStates {
    QImage normal;
    QImage hover;
    QImage pressed;
};

enum class TitleButton { Close, Maximise, Minimise, Restore };
enum class DialogIcon { Error, Confirm, Info };

// 800 x 50: the title bar's background, drawn at its right edge.
QImage TitleBackground();
// 36 x 36 each: normal, hover and pressed.
ImageStates TitleButtonPictures(TitleButton button);
// 72 x 72.
QImage DialogIconPicture(DialogIcon icon);
// 72 x 72.
QImage ProductLogo();
// 44 x 30.
QImage CloseMark();

}  // namespace common::pictures
