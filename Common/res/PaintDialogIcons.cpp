// Paints the message dialog's type icons at build time: PaintDialogIcons <folder> writes DLG_ERROR,
// DLG_CONFIRM and DLG_INFO (PNG, no extension) into the folder.
#include "Common/DialogPictures.h"
#include "tools/PictureFolder.h"

int main(int argc, char** argv) {
    using common::pictures::DialogIcon;
    return PaintPicturesInto(argc, argv, [](const SavePicture& save) {
        return save("DLG_ERROR", common::pictures::DialogIconPicture(DialogIcon::Error)) &&
               save("DLG_CONFIRM", common::pictures::DialogIconPicture(DialogIcon::Confirm)) &&
               save("DLG_INFO", common::pictures::DialogIconPicture(DialogIcon::Info));
    });
}
