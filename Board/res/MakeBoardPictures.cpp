// Build step: writes the board's pictures as PNG files named after their resources.
//   MakeBoardPictures <output folder> <resource name>...
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

#include "BoardPictures.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <output folder> <resource name>...\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const QString name = QString::fromLatin1(argv[i]);
        const QImage picture = board::pictures::DrawBoardPicture(name);
        if (picture.isNull()) {
            std::fprintf(stderr, "no drawing for the board picture %s\n", argv[i]);
            return 1;
        }
        if (!picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG")) {
            std::fprintf(stderr, "cannot write the board picture %s\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
