#include "Common/SysConfig.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "Common/Exception.h"

namespace {

using namespace common;

class SysConfigTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Path() const { return dir_.filePath("KvSys.bin"); }
    QString Write(const QByteArray& bytes) const {
        QFile file(Path());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Path();
    }
    // A file whose root carries these attributes.
    QString WriteRoot(const QByteArray& attributes) const {
        return Write("<?xml version=\"1.0\"?>\n<kv " + attributes + "/>\n");
    }
    QByteArray Read() const {
        QFile file(Path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    QTemporaryDir dir_;
};

void ExpectDefaultsBesidesIds(const TSysConfig& config) {
    EXPECT_FALSE(config.IsSimple);
    EXPECT_FALSE(config.HasTeam);
    EXPECT_EQ(config.MaxWidth, 5760);
    EXPECT_EQ(config.MaxHeight, 3240);
    EXPECT_EQ(config.Bkg, 0);
    EXPECT_EQ(config.PenColor, 0);
    EXPECT_EQ(config.PenWidth, 0);
    EXPECT_EQ(config.PenModel, 0);
    EXPECT_EQ(config.GridType, 0);
    EXPECT_EQ(config.GridSize, 0);
    EXPECT_FALSE(config.RoomExists);
}

TEST_F(SysConfigTest, DefaultObject) {
    const TSysConfig config;
    EXPECT_TRUE(config.DisplayIds.empty());
    ExpectDefaultsBesidesIds(config);
}

TEST_F(SysConfigTest, RootWithOnlyDisplayIdsLoadsTheDefaults) {
    const TSysConfig config(WriteRoot("dispayIds=\"\""));
    EXPECT_TRUE(config.DisplayIds.empty());
    ExpectDefaultsBesidesIds(config);
}

TEST_F(SysConfigTest, EveryAttributeIsRead) {
    const TSysConfig config(
        WriteRoot("dispayIds=\"TEACH1,TEACH2\" isSimple=\"true\" hasTeam=\"true\" "
                  "maxWidth=\"3840\" maxHeight=\"-2160\" bkg=\"2\" penColor=\"-16776961\" "
                  "penWidth=\"5\" penModel=\"1\" gridType=\"3\" gridSize=\"40\""));
    EXPECT_EQ(config.DisplayIds, (std::set<QString>{"TEACH1", "TEACH2"}));
    EXPECT_TRUE(config.IsSimple);
    EXPECT_TRUE(config.HasTeam);
    EXPECT_EQ(config.MaxWidth, 3840);
    EXPECT_EQ(config.MaxHeight, -2160);
    EXPECT_EQ(config.Bkg, 2);
    EXPECT_EQ(config.PenColor, -16776961);
    EXPECT_EQ(config.PenWidth, 5);
    EXPECT_EQ(config.PenModel, 1);
    EXPECT_EQ(config.GridType, 3);
    EXPECT_EQ(config.GridSize, 40);
}

TEST_F(SysConfigTest, DisplayIdsTable) {
    const std::pair<QByteArray, std::set<QString>> cases[] = {
        {"", {}},
        {"0", {}},
        {" 0", {"0"}},
        {"DP-3,DP-1,DP-1", {"DP-1", "DP-3"}},
        {"DP-1 HDMI-1", {"DP-1", "HDMI-1"}},                    // a blank splits an unquoted item
        {"&quot;My Screen&quot;,DP-1", {"My Screen", "DP-1"}},  // a quoted id keeps its blanks
        {"\\\\.\\DISPLAY2,\\\\.\\DISPLAY10", {"\\\\.\\DISPLAY10", "\\\\.\\DISPLAY2"}},
        {"a,", {"a", ""}},
    };
    for (const auto& [value, ids] : cases) {
        const TSysConfig config(WriteRoot("dispayIds=\"" + value + "\""));
        EXPECT_EQ(config.DisplayIds, ids) << value.toStdString();
    }
}

TEST_F(SysConfigTest, IdsAreOrderedByCodeUnits) {
    const TSysConfig config(WriteRoot("dispayIds=\"\\\\.\\DISPLAY2,\\\\.\\DISPLAY10,b,B\""));
    const std::vector<QString> order(config.DisplayIds.begin(), config.DisplayIds.end());
    EXPECT_EQ(order, (std::vector<QString>{"B", "\\\\.\\DISPLAY10", "\\\\.\\DISPLAY2", "b"}));
}

TEST_F(SysConfigTest, FlagsAreTrueOnlyForExactlyTrue) {
    const std::pair<QByteArray, bool> cases[] = {
        {"true", true}, {"True", false}, {"TRUE", false}, {"1", false}, {" true", false}, {"", false},
    };
    for (const auto& [value, expected] : cases) {
        const TSysConfig config(
            WriteRoot("dispayIds=\"\" isSimple=\"" + value + "\" hasTeam=\"" + value + "\""));
        EXPECT_EQ(config.IsSimple, expected) << value.toStdString();
        EXPECT_EQ(config.HasTeam, expected) << value.toStdString();
    }
}

TEST_F(SysConfigTest, NumbersThatAreNoInt32FailTheLoad) {
    const QByteArray bad[] = {"abc", "", "12abc", "1.5", "2147483648", "-2147483649", "99999999999", "0x10"};
    for (const QByteArray& value : bad) {
        for (const char* attribute : {"maxWidth", "gridSize"}) {
            WriteRoot(QByteArray("dispayIds=\"\" ") + attribute + "=\"" + value + "\"");
            EXPECT_THROW(TSysConfig config(Path()), Exception) << attribute << "=" << value.toStdString();
        }
    }
    const std::pair<QByteArray, int> good[] = {
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"+12", 12}, {"007", 7}};
    for (const auto& [value, expected] : good) {
        const TSysConfig config(WriteRoot("dispayIds=\"\" maxWidth=\"" + value + "\""));
        EXPECT_EQ(config.MaxWidth, expected);
    }
}

TEST_F(SysConfigTest, MalformedFilesFailTheLoadAndStayUntouched) {
    const QByteArray files[] = {
        "",
        "not xml at all",
        "<?xml version=\"1.0\"?>\n<kv dispayIds=\"\"",                    // truncated
        "<?xml version=\"1.0\"?>\n<kv dispayIds=\"\"></vk>",              // mismatched end
        "<?xml version=\"1.0\"?>\n<kv dispayIds=\"\" dispayIds=\"a\"/>",  // attribute twice
        "<?xml version=\"1.0\"?>\n<kv dispayIds=\"\"/><second/>",         // two roots
        "<?xml version=\"1.0\"?>\n<kv isSimple=\"true\"/>",               // no dispayIds
        "<?xml version=\"1.0\"?>\n<kv/>",
        QByteArray("<kv dispayIds=\"\xff\xfe\"/>"),  // not UTF-8
    };
    for (const QByteArray& bytes : files) {
        Write(bytes);
        try {
            TSysConfig config(Path());
            ADD_FAILURE() << "loaded: " << bytes.toStdString();
        } catch (const Exception& e) {
            EXPECT_FALSE(e.Message().isEmpty());
        }
        EXPECT_EQ(Read(), bytes);
    }
    EXPECT_THROW(TSysConfig config(dir_.filePath("missing.bin")), Exception);
}

TEST_F(SysConfigTest, AnyRootNameLoads) {
    const TSysConfig config(Write("<settings dispayIds=\"X\" maxWidth=\"10\"><child/>text</settings>"));
    EXPECT_EQ(config.DisplayIds, (std::set<QString>{"X"}));
    EXPECT_EQ(config.MaxWidth, 10);
}

TEST_F(SysConfigTest, SavedFileHasTheAttributesInOrderAndNoRoomExists) {
    TSysConfig config;
    config.DisplayIds = {"TEACH2", "TEACH1"};
    config.HasTeam = true;
    config.PenColor = -1;
    config.RoomExists = true;
    config.SaveToFile(Path());

    const QByteArray text = Read();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\"?>")) << text.toStdString();
    EXPECT_FALSE(text.contains("encoding"));
    QXmlStreamReader reader(text);
    while (!reader.isStartElement() && !reader.atEnd()) {
        reader.readNext();
    }
    ASSERT_TRUE(reader.isStartElement());
    EXPECT_EQ(reader.name(), QLatin1String("kv"));
    QStringList names;
    QStringList values;
    for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        names << attribute.name().toString();
        values << attribute.value().toString();
    }
    EXPECT_EQ(names, (QStringList{"dispayIds", "isSimple", "hasTeam", "maxWidth", "maxHeight", "bkg",
                                  "penColor", "penWidth", "penModel", "gridType", "gridSize"}));
    EXPECT_EQ(values,
              (QStringList{"TEACH1,TEACH2", "false", "true", "5760", "3240", "0", "-1", "0", "0", "0", "0"}));
    EXPECT_FALSE(text.contains("RoomExists"));
    EXPECT_FALSE(text.contains("roomExists"));
}

TEST_F(SysConfigTest, RoundTripKeepsEverything) {
    TSysConfig config;
    config.DisplayIds = {
        "\\\\.\\DISPLAY3", "\\\\.\\DISPLAY1", "with blank", "say \"hi\"", "", "tab\tand\nline", "中文"};
    config.IsSimple = true;
    config.MaxWidth = -2147483647 - 1;
    config.MaxHeight = 2147483647;
    config.Bkg = 1;
    config.PenColor = static_cast<std::int32_t>(0xFFFF0000);
    config.PenWidth = 3;
    config.PenModel = 2;
    config.GridType = 1;
    config.GridSize = 64;
    config.SaveToFile(Path());

    const TSysConfig loaded(Path());
    EXPECT_EQ(loaded.DisplayIds, config.DisplayIds);
    EXPECT_EQ(loaded.IsSimple, config.IsSimple);
    EXPECT_EQ(loaded.HasTeam, config.HasTeam);
    EXPECT_EQ(loaded.MaxWidth, config.MaxWidth);
    EXPECT_EQ(loaded.MaxHeight, config.MaxHeight);
    EXPECT_EQ(loaded.Bkg, config.Bkg);
    EXPECT_EQ(loaded.PenColor, config.PenColor);
    EXPECT_EQ(loaded.PenWidth, config.PenWidth);
    EXPECT_EQ(loaded.PenModel, config.PenModel);
    EXPECT_EQ(loaded.GridType, config.GridType);
    EXPECT_EQ(loaded.GridSize, config.GridSize);
}

TEST_F(SysConfigTest, ThirdThenFirstTwiceLoadsTwoIdsAndSavesThemInSetOrder) {
    TSysConfig config(WriteRoot("dispayIds=\"\\\\.\\DISPLAY3,\\\\.\\DISPLAY1,\\\\.\\DISPLAY1\""));
    EXPECT_EQ(config.DisplayIds.size(), 2u);
    config.SaveToFile(Path());
    EXPECT_TRUE(Read().contains("dispayIds=\"\\\\.\\DISPLAY1,\\\\.\\DISPLAY3\""));
}

TEST_F(SysConfigTest, EmptySetIsSavedAsEmptyValue) {
    TSysConfig().SaveToFile(Path());
    EXPECT_TRUE(Read().contains("dispayIds=\"\""));
    EXPECT_TRUE(TSysConfig(Path()).DisplayIds.empty());
}

TEST_F(SysConfigTest, FailedSaveLeavesThePreviousFile) {
    TSysConfig config;
    config.DisplayIds = {"OLD"};
    config.SaveToFile(Path());
    const QByteArray before = Read();

    TSysConfig unsavable;
    unsavable.DisplayIds = {QString("bad") + QChar(1)};
    EXPECT_THROW(unsavable.SaveToFile(Path()), Exception);
    EXPECT_EQ(Read(), before);

    EXPECT_THROW(config.SaveToFile(dir_.filePath("no/such/folder/KvSys.bin")), Exception);
}

}  // namespace
