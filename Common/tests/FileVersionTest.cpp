#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Common/Utils.h"
#include "platform/paths/Paths.h"

namespace {

using common::GetFileVersionText;

TEST(FileVersion, ProgramWithItsOwnVersion) {
    QString text = "stale";
    EXPECT_TRUE(GetFileVersionText(VERSION_PROBE_FILE, text));
    EXPECT_EQ(text, "3.1.0.25");
}

TEST(FileVersion, ProgramsLinkingTheBaseCarryTheSuiteVersion) {
    QString text;
    EXPECT_TRUE(GetFileVersionText(QString::fromStdString(platform::paths::ProgramFile()), text));
    EXPECT_EQ(text, SUITE_FILE_VERSION);
}

TEST(FileVersion, FilesWithoutVersionGiveFalseAndEmptyText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&dir](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString files[] = {
        dir.filePath("missing"),
        write("empty", {}),
        write("text", "just text, no program"),
        write("elf-header-only", QByteArray("\x7f"
                                            "ELF\x02\x01\x01",
                                            7) +
                                     QByteArray(57, '\0')),
        // A header whose program table points far beyond the file.
        write("elf-bad-table", QByteArray("\x7f"
                                          "ELF\x02\x01\x01",
                                          7) +
                                   QByteArray(25, '\0') + QByteArray("\xff\xff\xff\xff\xff\xff\xff\x7f", 8) +
                                   QByteArray(14, '\0') + QByteArray("\x38\x00\x10\x00", 4) +
                                   QByteArray(6, '\0')),
        "/bin/sh",
    };
    for (const QString& file : files) {
        QString text = "stale";
        EXPECT_FALSE(GetFileVersionText(file, text)) << file.toStdString();
        EXPECT_TRUE(text.isEmpty());
    }
}

}  // namespace
