// Opening a board, new pages and the page indicator of the tool bar.
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <memory>

#include "Board/BoardForm.h"
#include "Board/BoardImage.h"
#include "Board/BoardResources.h"
#include "Board/ContainerServices.h"
#include "Board/PageList.h"
#include "Common/Exception.h"
#include "Common/Utils.h"
#include "platform/log/Log.h"

namespace board {

namespace {

// The extension with its dot, taken from the file name part only (a dot in a folder name does not count).
QString ExtensionOf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.mid(dot) : QString();
}

// Copies the picture under a new name in the board's folder, so the page keeps it whatever happens to the
// source. A failed copy is not reported here: showing the page finds the picture missing.
QString CopyBackground(const QString& bkgFile) {
    const QString copy = BoardTempDir + QLatin1Char('/') + common::NewGuidString() + ExtensionOf(bkgFile);
    if (BoardTempDir.isEmpty()) {
        // No copy folder (no temporary folder at start): never write beside the file system's root.
        platform::log::Warning("board has no copy folder for background pictures");
        return copy;
    }
    QFile::remove(copy);
    if (!QFile::copy(bkgFile, copy)) {
        platform::log::Warning("board cannot copy a background picture into its folder");
    }
    return copy;
}

}  // namespace

void TBoardForm::OpenBoard(const QString& bkgFile, bool openedByUser, uint8_t /*pageFlag*/) {
    if (!bkgFile.isEmpty() && !QFileInfo(bkgFile).isFile()) {
        throw common::Exception(QStringLiteral("指定的背景不存在"));
    }
    OpenedByUser = openedByUser;
    QString copy;
    if (!common::IsEmptyOrZero(bkgFile)) {
        copy = CopyBackground(bkgFile);
        if (build_ == common::HostBuild::Kelvane) {
            BoardSpan = 0;
        }
    }
    TPage* shown = ShownPage();
    if (shown != nullptr && !shown->HasOperations()) {
        shown->BkgFile = copy;
        shown->Background = kBackgroundPicture;
        ShowPage(PageIndex);
    } else {
        const int index = Pages.Append(std::make_unique<TPage>(copy, DefGridSize, DefGridType, DefBkg));
        ShowPage(index);
    }
    show();
    if (build_ == common::HostBuild::Kelvane) {
        raise();
        activateWindow();
    }
}

void TBoardForm::AppendNewPage() {
    Pages.Append(std::make_unique<TPage>(QString(), DefGridSize, DefGridType, DefBkg));
}

void TBoardForm::NewPage() {
    const TPage* last = Pages.Last();
    if (last == nullptr || last->HasOperations()) {
        AppendNewPage();
    }
    ShowPage(Pages.Count() - 1);
    if (TBoardForm* other = OtherBoard()) {
        other->UpdateToolBar();
    }
}

void TBoardForm::PageImgMouseLeave() {
    DrawPageIndicator(false);
}

void TBoardForm::PageImgMouseDown() {
    DrawPageIndicator(true);
}

void TBoardForm::DrawPageIndicator(bool pressed) {
    const ContainerServices* services = GetContainerServices();
    if (build_ != common::HostBuild::Kelvane || services == nullptr ||
        services->RightContainer() == nullptr) {
        return;
    }
    const bool is_left = Container == services->LeftContainer();
    const QRectF own_box(is_left ? 6 : 44, 12, 30, 20);
    const QRectF other_box(is_left ? 44 : 6, 12, 30, 20);
    const TBoardForm* other = OtherBoard();

    PageBmp.fill(QColor::fromRgba(pressed ? 0xFFDDDDDD : 0xFFFFFFFF));
    {
        QPainter painter(&PageBmp);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        const QPen outline(Qt::black, 1);
        QFont font = painter.font();

        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(own_box, 1, 1);

        painter.setPen(QColor::fromRgba(0xFF333333));
        font.setPixelSize(16);
        painter.setFont(font);
        painter.drawText(own_box, Qt::AlignCenter, QString::number(PageIndex + 1));
        font.setPixelSize(15);
        painter.setFont(font);
        painter.drawText(QRectF(QPointF(6, 41), QPointF(74, 56)), Qt::AlignCenter,
                         QString::asprintf("共 %d 页", Pages.Count()));

        painter.setPen(outline);
        painter.setBrush(QColor::fromRgba(0xFFEEEEEE));
        painter.drawRoundedRect(other_box, 1, 1);
        painter.setPen(QColor::fromRgba(0xFF666666));
        const bool other_shown = other != nullptr && other->isVisible();
        painter.drawText(other_box, Qt::AlignCenter,
                         other_shown ? QString::number(other->PageIndex + 1) : QStringLiteral("-"));

        painter.drawImage(QRectF(28, 12, 24, 20), SyncBmps[BoardSpan != 0 ? 1 : 0], QRectF(0, 0, 24, 20));
    }
    PageImg->SetBitmap(PageBmp);
}

}  // namespace board
