#pragma once
// The frame every build-time picture painter shares: "<painter> <folder>" writes named PNG pictures (no
// extension) into the folder, made when missing; a usage error gives 2, a failed write 1.

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <functional>

// paint saves each picture through save(name, image) and returns false once one fails.
using SavePicture = std::function<bool(const char* name, const QImage& image)>;

inline int PaintPicturesInto(int argc, char** argv, const std::function<bool(const SavePicture&)>& paint) {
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
    const SavePicture save = [&folder](const char* name, const QImage& image) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        if (image.save(path, "PNG"))
            return true;
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    };
    return paint(save) ? 0 : 1;
}
