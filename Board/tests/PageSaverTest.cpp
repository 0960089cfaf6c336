// Saving pages as JPEG files: which pages are written under which names, the size and colours of each
// picture (read back from the files), and what a failure leaves behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "Board/BoardResources.h"
#include "Board/PageBackground.h"
#include "Board/PageList.h"
#include "Board/PageSaver.h"
#include "BoardTestSupport.h"
#include "Common/HostBuild.h"

namespace board {
namespace {

using testing_support::MakeOperation;
using testing_support::Pt;
using testing_support::Square;

// Answers the folder question as a test tells it to, and remembers what it was asked.
class AnsweringPicker : public FolderPicker {
  public:
    explicit AnsweringPicker(QString answer, bool choose = true)
        : answer_(std::move(answer)), choose_(choose) {}
    bool SelectDirectory(const QString& caption, const QString& root, QString& folder) override {
        asked_caption = caption;
        asked_root = root;
        asked_start = folder;
        if (choose_) {
            folder = answer_;
        }
        return choose_;
    }
    QString asked_caption;
    QString asked_root;
    QString asked_start = QStringLiteral("unset");

  private:
    QString answer_;
    bool choose_ = true;
};

class PageSaverTest : public testing_support::RenderTest {
  protected:
    // A plain page whose hard-pen stroke reaches (max_x, max_y).
    static std::unique_ptr<TPage> InkedPage(int max_x, int max_y, int background = kBackgroundGreen) {
        auto page = std::make_unique<TPage>(QString(), 0, 0, background);
        page->AppendOperation(MakeOperation(kHardPen, 9, 0, {Pt(10, 10), Pt(max_x, max_y)}));
        page->RecomputeExtent();
        return page;
    }
    static QStringList Files(const QString& folder) {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
    QTemporaryDir folder_;
};

TEST_F(PageSaverTest, SavesInkedPagesUpToTheShownOne) {
    Pages.Append(InkedPage(200, 100));
    Pages.Append(std::make_unique<TPage>(QString(), 0, 0, 0));
    Pages.Append(InkedPage(200, 100));
    Pages.Append(InkedPage(200, 100));  // after the shown page
    AnsweringPicker picker(folder_.path());
    const QStringList written = SavePages(picker, Pages, 2, QSize(400, 300));
    EXPECT_EQ(picker.asked_caption, QStringLiteral("请选择保存图片的文件夹"));
    EXPECT_TRUE(picker.asked_root.isEmpty());
    EXPECT_TRUE(picker.asked_start.isEmpty());
    EXPECT_EQ(written, QStringList({folder_.path() + "/0.jpg", folder_.path() + "/2.jpg"}));
    EXPECT_EQ(Files(folder_.path()), QStringList({"0.jpg", "2.jpg"}));

    // Showing page 1 of {ink, empty, ink}: only 0.jpg.
    QTemporaryDir second;
    AnsweringPicker second_picker(second.path() +
                                  "/");  // a folder that ends with the separator gets no second
    EXPECT_EQ(SavePages(second_picker, Pages, 1, QSize(400, 300)), QStringList({second.path() + "/0.jpg"}));
    EXPECT_EQ(Files(second.path()), QStringList({"0.jpg"}));
}

TEST_F(PageSaverTest, CancelWritesNothing) {
    Pages.Append(InkedPage(200, 100));
    AnsweringPicker picker(folder_.path(), false);
    EXPECT_TRUE(SavePages(picker, Pages, 0, QSize(400, 300)).isEmpty());
    EXPECT_TRUE(Files(folder_.path()).isEmpty());
}

TEST_F(PageSaverTest, ShellBuildSavesEveryPageUpToTheShownOne) {
    common::SetHostBuild(common::HostBuild::Orvel);
    const QString picture = folder_.path() + "/bkg.png";
    QImage(50, 40, QImage::Format_RGB32).save(picture);
    Pages.Append(InkedPage(200, 100));
    Pages.Append(std::make_unique<TPage>(picture, 0, 0, 0));  // a picture page without ink
    QTemporaryDir out;
    AnsweringPicker picker(out.path());
    EXPECT_EQ(SavePages(picker, Pages, 1, QSize(320, 200)).size(), 2);
    EXPECT_EQ(QImage(out.path() + "/1.jpg").size(), QSize(320, 200));
}

TEST_F(PageSaverTest, PlainPageHasItsUsedExtent) {
    BoardMaxWidth = 5760;
    BoardMaxHeight = 3240;
    auto page = InkedPage(1200, 700, kBackgroundWhite);
    const QString file = folder_.path() + "/page.jpg";
    ASSERT_TRUE(RenderPageToFile(*page, file, 1920, 1080));
    const QImage saved(file);
    ASSERT_EQ(saved.size(), QSize(1200, 700));
    // The file's own white, and red ink along the stroke.
    const QRgb paper = saved.pixel(1000, 100);
    EXPECT_GT(qRed(paper), 245);
    EXPECT_GT(qGreen(paper), 245);
    const QRgb ink = saved.pixel(605, 355);
    EXPECT_GT(qRed(ink), 200);
    EXPECT_LT(qGreen(ink), 60);
}

TEST_F(PageSaverTest, FileColoursDifferFromTheScreen) {
    struct Case {
        int background;
        QRgb color;
    };
    const Case cases[] = {{kBackgroundGreen, 0xFF104739},
                          {kBackgroundBlack, 0xFF343434},
                          {kBackgroundWhite, 0xFFFFFFFF},
                          {kBackgroundPicture, 0xFF104739}};
    for (const Case& c : cases) {
        EXPECT_EQ(FileBackgroundColor(c.background), c.color);
        EXPECT_NE(FileBackgroundColor(c.background), DisplayBackgroundColor(c.background));
        auto page = InkedPage(300, 200, c.background);
        const QString file = folder_.path() + QStringLiteral("/colour%1.jpg").arg(c.background);
        ASSERT_TRUE(RenderPageToFile(*page, file, 400, 300));
        const QRgb corner = QImage(file).pixel(280, 20);
        EXPECT_NEAR(qRed(corner), qRed(c.color), 6) << c.background;
        EXPECT_NEAR(qGreen(corner), qGreen(c.color), 6) << c.background;
        EXPECT_NEAR(qBlue(corner), qBlue(c.color), 6) << c.background;
    }
}

TEST_F(PageSaverTest, LassoShowsTheFileBackground) {
    auto page = std::make_unique<TPage>(QString(), 0, 0, kBackgroundBlack);
    page->AppendOperation(MakeOperation(kHardPen, 9, 4, {Pt(20, 100), Pt(380, 100)}));
    page->AppendOperation(MakeOperation(kHardPen, 3, 4, {Pt(0, 0), Pt(400, 200)}));
    page->AppendOperation(
        MakeOperation(kLassoErase, 0, 0, {Pt(150, 60), Pt(250, 60), Pt(250, 140), Pt(150, 140)}));
    page->RecomputeExtent();
    const QString file = folder_.path() + "/lasso.jpg";
    ASSERT_TRUE(RenderPageToFile(*page, file, 400, 300));
    const QImage saved(file);
    const QRgb inside = saved.pixel(200, 100);
    EXPECT_NEAR(qRed(inside), 0x34, 6);
    const QRgb outside = saved.pixel(60, 100);
    EXPECT_GT(qRed(outside), 230);  // the white stroke outside the lasso stays
}

TEST_F(PageSaverTest, PicturePageHasTheFormSize) {
    const QString picture = folder_.path() + "/bkg.png";
    QImage source(100, 50, QImage::Format_RGB32);
    source.fill(QColor(0, 0, 255));
    source.save(picture);
    TPage page(picture, 0, 0, 0);
    page.AppendOperation(MakeOperation(kHardPen, 3, 0, {Pt(10, 10), Pt(20, 10)}));
    page.RecomputeExtent();
    const QString file = folder_.path() + "/picture.jpg";
    ASSERT_TRUE(RenderPageToFile(page, file, 640, 360));
    const QImage saved(file);
    ASSERT_EQ(saved.size(), QSize(640, 360));
    EXPECT_GT(qBlue(saved.pixel(500, 300)), 230);

    // The picture is gone: the board's message, and no file.
    QFile::remove(picture);
    const QString missing = folder_.path() + "/missing.jpg";
    EXPECT_THROW(RenderPageToFile(page, missing, 640, 360), BackgroundFileMissing);
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(PageSaverTest, ZeroExtentPageIsSkippedAndTheOthersSaved) {
    // Only an erase on page 1: operations, but no pen extent.
    Pages.Append(InkedPage(200, 100));
    auto erased = std::make_unique<TPage>(QString(), 0, 0, 0);
    erased->AppendOperation(MakeOperation(kRectErase, 0, 0, {Square(0, 0, 100, 100)}));
    Pages.Append(std::move(erased));
    Pages.Append(InkedPage(200, 100));
    AnsweringPicker picker(folder_.path());
    SavePages(picker, Pages, 2, QSize(400, 300));
    EXPECT_EQ(Files(folder_.path()), QStringList({"0.jpg", "2.jpg"}));
}

TEST_F(PageSaverTest, EncoderFailureEndsTheLoop) {
    Pages.Append(InkedPage(200, 100));
    Pages.Append(InkedPage(200, 100));
    // A folder in place of page 1's file makes its write fail.
    ASSERT_TRUE(QDir(folder_.path()).mkdir("1.jpg"));
    AnsweringPicker picker(folder_.path());
    EXPECT_THROW(SavePages(picker, Pages, 1, QSize(400, 300)), PageSaveError);
    EXPECT_TRUE(QFile::exists(folder_.path() + "/0.jpg"));
}

}  // namespace
}  // namespace board
