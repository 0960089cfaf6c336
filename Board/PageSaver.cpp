#include "Board/PageSaver.h"

#include <QImageWriter>
#include <QPainter>

#include "Board/PageBackground.h"
#include "Board/PixelBlend.h"
#include "Board/RenderOperation.h"
#include "Common/HostBuild.h"
#include "platform/log/Log.h"

namespace board {

namespace {

// The background layer of the page's file; null for a plain page without extent.
QImage BuildFileBackground(const TPage& page, int width, int height) {
    if (IsPicturePage(page)) {
        return BuildPictureLayer(page, QSize(width, height));
    }
    if (page.MaxX <= 0 || page.MaxY <= 0) {
        return {};
    }
    return BuildPlainLayer(page, QSize(page.MaxX, page.MaxY), FileBackgroundColor(page.Background));
}

}  // namespace

QRgb FileBackgroundColor(int background) {
    switch (background) {
        case kBackgroundWhite:
            return 0xFFFFFFFF;
        case kBackgroundBlack:
            return 0xFF343434;
        default:
            return 0xFF104739;
    }
}

bool RenderPageToFile(const TPage& page, const QString& fileName, int width, int height) {
    QImage background = BuildFileBackground(page, width, height);
    if (background.isNull()) {
        platform::log::Warning("board page has no extent to save; its picture is skipped");
        return false;
    }
    QImage ink(background.size(), kLayerFormat);
    ReplayPage(page, background, ink);
    {
        QPainter painter(&background);
        painter.drawImage(QPoint(0, 0), ink);
    }
    QImageWriter writer(fileName);
    if (!writer.write(background)) {
        throw PageSaveError(writer.errorString());
    }
    return true;
}

QStringList SavePages(FolderPicker& picker, const TPageList& pages, int pageIndex, QSize form) {
    QString folder;
    if (!picker.SelectDirectory(QStringLiteral("请选择保存图片的文件夹"), QString(), folder)) {
        return {};
    }
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    const bool every_page = common::CurrentHostBuild() == common::HostBuild::Orvel;
    QStringList written;
    for (int i = 0; i <= pageIndex && i < pages.Count(); ++i) {
        const TPage& page = pages.At(i);
        if (!every_page && !page.HasOperations()) {
            continue;
        }
        const QString file_name = folder + QString::number(i) + QStringLiteral(".jpg");
        if (RenderPageToFile(page, file_name, form.width(), form.height())) {
            written << file_name;
        }
    }
    return written;
}

}  // namespace board
