// "Orvel.bin": the root element's attributes, the defaults, and the errors that stop the start.
#include "shell/SysConfig.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Common/Exception.h"

namespace {

shell::TSysConfig Read(const char* xml) {
    shell::TSysConfig config;
    config.ReadXml(QByteArray(xml));
    return config;
}

TEST(ShellSysConfig, NoFileGivesTheDefaults) {
    QTemporaryDir folder;
    const shell::TSysConfig config(folder.path() + "/Orvel.bin");
    EXPECT_FALSE(config.AutoEnter);
    EXPECT_EQ(config.MaxWidth, 5760);
    EXPECT_EQ(config.MaxHeight, 3240);
    EXPECT_EQ(config.Bkg, 0);
    EXPECT_EQ(config.PenColor, 0);
    EXPECT_EQ(config.PenWidth, 0);
    EXPECT_EQ(config.PenModel, 0);
    EXPECT_EQ(config.GridType, 0);
    EXPECT_EQ(config.GridSize, 0);
}

TEST(ShellSysConfig, RootAttributesAloneCount) {
    const shell::TSysConfig alone = Read("<?xml version=\"1.0\"?><orvel autoEnter=\"true\"/>");
    EXPECT_TRUE(alone.AutoEnter);
    EXPECT_EQ(alone.MaxWidth, 5760);
    EXPECT_FALSE(Read("<any autoEnter=\"1\"/>").AutoEnter);
    EXPECT_FALSE(Read("<any autoEnter=\"True\"/>").AutoEnter);
    const shell::TSysConfig nested =
        Read("<root penColor=\"3\"><child penColor=\"5\" gridType=\"2\" autoEnter=\"true\"/></root>");
    EXPECT_EQ(nested.PenColor, 3);
    EXPECT_EQ(nested.GridType, 0);
    EXPECT_FALSE(nested.AutoEnter);
    // Taken as they stand: no range is checked.
    const shell::TSysConfig odd = Read("<r penColor=\"9\" gridType=\"-1\" maxWidth=\"100\" bkg=\"7\"/>");
    EXPECT_EQ(odd.PenColor, 9);
    EXPECT_EQ(odd.GridType, -1);
    EXPECT_EQ(odd.MaxWidth, 100);
    EXPECT_EQ(odd.Bkg, 7);
}

TEST(ShellSysConfig, BadNumbersAndMalformedXmlRaise) {
    for (const char* xml : {"<r maxWidth=\"abc\"/>", "<r gridSize=\"4294967296\"/>", "<r penWidth=\"0x1\"/>",
                            "<r maxWidth=\"1\"><unclosed></r>", "", "just text"}) {
        SCOPED_TRACE(xml);
        EXPECT_THROW(Read(xml), common::Exception);
    }
}

}  // namespace
