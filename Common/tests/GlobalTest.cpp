#include "Common/Global.h"

#include <QColor>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Common/Utils.h"

namespace {

using namespace common;

QImage Resource(const char* name) {
    QImage image;
    LoadResourceBitmap(image, name);
    return image;
}

TEST(Global, InitialValues) {
    EXPECT_EQ(WM_ROOM_CMD, 1224);
    EXPECT_EQ(WM_SKYLO_CMD, 1124);
    EXPECT_TRUE(AppRunning);
    EXPECT_EQ(ThumbWidth, 178);
    EXPECT_EQ(ThumbHeight, 100);
    EXPECT_EQ(TileBorder, 4);
    EXPECT_EQ(LeftOpenTime, 0);
    EXPECT_EQ(RightOpenTime, 0);
    EXPECT_TRUE(Processes.empty());
    EXPECT_TRUE(BkgBmp.isNull());
}

TEST(Global, DialsAreNamedFromZero) {
    const int before = TrayFrameCount;
    TrayFrameCount = 0;
    EXPECT_EQ(NextTrayFrameName(), "BF_0");
    EXPECT_EQ(NextTrayFrameName(), "BF_1");
    EXPECT_EQ(NextTrayFrameName(), "BF_2");
    EXPECT_EQ(TrayFrameCount, 3);
    TrayFrameCount = before;
}

TEST(Global, ProcessesKeepTheFirstHandleOfAnId) {
    std::lock_guard guard(OpenStateLock);
    Processes.emplace(42u, std::make_shared<int>(1));
    Processes.emplace(42u, std::make_shared<int>(2));
    EXPECT_EQ(*std::static_pointer_cast<int>(Processes.at(42u)), 1);
    Processes.clear();
}

class SharedBitmapsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(app_folder_.isValid()); }
    QString AppPath() const { return app_folder_.path() + '/'; }
    QTemporaryDir app_folder_;
};

TEST_F(SharedBitmapsTest, BuiltInPicturesInTheirPlaces) {
    LoadSharedBitmaps(AppPath());
    EXPECT_EQ(BkgBmp, Resource("IMG_BKG"));
    EXPECT_EQ(WelcomeBmp, Resource("IMG_WELCOME"));
    EXPECT_EQ(TrashBmp, Resource("IMG_TRASH_NORMAL"));
    EXPECT_EQ(BarBtnBmps[22], Resource("CTRL_CLLAPSE_NORMAL"));
    EXPECT_EQ(BarBtnBmps[23], Resource("CTRL_CLLAPSE_LIGHT"));
    EXPECT_EQ(BarBtnBmps[0], Resource("CTRL_PLAY_NORMAL"));
    EXPECT_EQ(NavBtnBmps[0], Resource("NAV_LAYOUT_1"));
    EXPECT_EQ(NavBtnBmps[1], Resource("NAV_LAYOUT_3"));
    EXPECT_EQ(NavBtnBmps[14], Resource("NAV_RECORD_NORMAL"));
    EXPECT_EQ(NavBtnBmps[22], Resource("NAV_RECORDING_NORMAL"));
    EXPECT_EQ(NavBtnBmps[23], Resource("NAV_RECORDING_OVER"));
    for (const QImage& picture : BarBtnBmps) {
        EXPECT_EQ(picture.size(), QSize(200, 200));
    }
    EXPECT_NE(BarBtnBmps[0], BarBtnBmps[1]);  // normal and lit differ
}

TEST_F(SharedBitmapsTest, PictureFilesNextToTheProgramReplaceTheBuiltInOnes) {
    QImage own(32, 16, QImage::Format_ARGB32);
    own.fill(QColor(10, 200, 30));
    ASSERT_TRUE(own.save(AppPath() + "Bkg.png"));
    LoadSharedBitmaps(AppPath());
    EXPECT_EQ(BkgBmp.size(), QSize(32, 16));
    EXPECT_EQ(BkgBmp.pixelColor(3, 3), QColor(10, 200, 30));
    EXPECT_EQ(WelcomeBmp, Resource("IMG_WELCOME"));

    ASSERT_TRUE(own.save(AppPath() + "Welcome.png"));
    LoadSharedBitmaps(AppPath());
    EXPECT_EQ(WelcomeBmp.size(), QSize(32, 16));
}

TEST(SharedPictures, NavigationIconsHaveTheirImageSizes) {
    const std::pair<const char*, QSize> cases[] = {
        {"NAV_LAYOUT_1", {57, 57}},         {"NAV_ABOUT_NORMAL", {40, 62}}, {"NAV_EXIT_OVER", {40, 62}},
        {"NAV_OPEN_NORMAL", {124, 124}},    {"NAV_LEFT_NORMAL", {28, 124}}, {"NAV_RIGHT_OVER", {28, 124}},
        {"NAV_RECORDING_NORMAL", {57, 57}},
    };
    for (const auto& [name, size] : cases) {
        EXPECT_EQ(Resource(name).size(), size) << name;
    }
}

}  // namespace
