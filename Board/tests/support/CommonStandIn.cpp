// Temporary: the three base utilities the board calls, until the base library is merged.
#include <QCoreApplication>
#include <QDir>

#include "Common/Exception.h"
#include "Common/Utils.h"

namespace common {

QString GetAppPath() {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

QString MakeTempDir(const QString& name) {
    const QString folder = QDir::tempPath() + QLatin1Char('/') + name;
    if (!QDir().mkpath(folder)) {
        throw Exception(QStringLiteral("构建临时文件目录失败"));
    }
    return folder;
}

void LoadResourceBitmap(QImage& bitmap, const QString& name) {
    QImage picture(QStringLiteral(":/rcdata/") + name);
    if (picture.isNull()) {
        throw EResNotFound(name);
    }
    bitmap = std::move(picture);
}

}  // namespace common
