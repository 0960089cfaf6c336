// The dialog forms on a real X session with its two teaching monitors: the height cap comes from the real
// display list, and the modal message dialog runs and answers there.
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "Common/DisplayList.h"
#include "Common/NvDialog.h"
#include "Common/tests/FormTestSupport.h"

namespace common {
namespace {

TEST(FormsOnX11, HeightIsCappedByTheRealPrimaryWorkArea) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    RefreshDisplays(nullptr);
    const TNvDisplay* primary = GetPrimaryDisplay();
    EXPECT_EQ(primary->DeviceName, QString("TEACH1"));
    const int work_area_height = primary->WorkArea.Height();
    ASSERT_GT(work_area_height, 0);
    EXPECT_LE(work_area_height, 1080);

    TBaseForm form(nullptr);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.SetBounds(0, 0, 400, 4000);
    EXPECT_EQ(form.size(), QSize(400, work_area_height));
}

TEST(FormsOnX11, ModalDialogAnswersOnTheRealSession) {
    RefreshDisplays(nullptr);
    testing::WhenModal([](QWidget* modal) {
        auto* dialog = static_cast<TNvDialog*>(modal);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QTest::mouseClick(dialog->Buttons()[1], Qt::LeftButton);
    });
    EXPECT_EQ(NvShowDialog(nullptr, "确定要退出双屏系统？", kDialogTypeConfirm, MsgDlgButtons({mbYes, mbNo}),
                           mbYes),
              mrYes);
    testing::FlushDeletes();
}

}  // namespace
}  // namespace common
