#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "streaming/RecordingName.h"

namespace streaming {
namespace {

TEST(RecordingNameTest, TakenNamesGetTheNextFreeSuffixBeforeTheExtensionAndNothingIsTruncated) {
    QTemporaryDir folder;
    const std::string path = folder.filePath("2024_03_01_09_30.flv").toStdString();
    EXPECT_EQ(ReserveRecordingName(path), path);
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("lesson");
    }
    EXPECT_EQ(ReserveRecordingName(path), folder.filePath("2024_03_01_09_30_1.flv").toStdString());
    EXPECT_EQ(ReserveRecordingName(path), folder.filePath("2024_03_01_09_30_2.flv").toStdString());
    EXPECT_EQ(QFile(QString::fromStdString(path)).size(), 6);
}

TEST(RecordingNameTest, AFolderThatDoesNotExistGivesNoName) {
    QTemporaryDir folder;
    EXPECT_EQ(ReserveRecordingName(folder.filePath("missing/a.flv").toStdString()), "");
    EXPECT_EQ(ReserveRecordingName(""), "");
}

}  // namespace
}  // namespace streaming
