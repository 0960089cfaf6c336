// Paints the message dialog's type icons at build time: PaintDialogIcons <folder> writes DLG_ERROR,
// DLG_CONFIRM and DLG_INFO (PNG, no extension) into the folder.
#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

#include "Common/DialogPictures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(".")) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    using common::pictures::DialogIcon;
    const struct {
        const char* name;
        DialogIcon icon;
    } icons[] = {{"DLG_ERROR", DialogIcon::Error},
                 {"DLG_CONFIRM", DialogIcon::Confirm},
                 {"DLG_INFO", DialogIcon::Info}};
    for (const auto& entry : icons) {
        const QString path = folder.filePath(QString::fromLatin1(entry.name));
        if (!common::pictures::DialogIconPicture(entry.icon).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
