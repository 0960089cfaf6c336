#include "platform/vdisplay/MonitorIni.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>

#include "ScratchFolder.h"

namespace platform::vdisplay {
namespace {

struct NumberCase {
    const char* text;
    int value;
};

TEST(MonitorIniTest, NumbersReadAsAtoiWithSaturation) {
    const NumberCase cases[] = {
        {"1920", 1920},
        {"1080\r", 1080},
        {"  \t42", 42},
        {"+7", 7},
        {"-15", -15},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"- 5", 0},
        {"0019", 19},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
        {"99999999999999999999999", INT_MAX},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(IniNumber(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(MonitorIniTest, LineStopsOnLineFeedOrZeroAndKeeps127Characters) {
    const std::string text = std::string(200, 'a') + "\nnext";
    std::size_t cursor = 0;
    EXPECT_EQ(ReadIniLine(text, cursor), std::string(127, 'a'));
    EXPECT_EQ(cursor, 200u);  // on the LF, past the cut part of the line

    const std::string with_zero(
        "12\0"
        "34",
        5);
    cursor = 0;
    EXPECT_EQ(ReadIniLine(with_zero, cursor), "12");
    EXPECT_EQ(cursor, 2u);

    cursor = 0;
    EXPECT_EQ(ReadIniLine("tail", cursor), "tail");
    EXPECT_EQ(cursor, 4u);
}

struct ParseCase {
    std::string text;
    int width;
    int height;
};

TEST(MonitorIniTest, TwoLinesGiveWidthAndHeight) {
    const ParseCase cases[] = {
        {"1920\r\n1080\r\n", 1920, 1080},
        {"2560", 2560, 0},
        // Only the first 127 characters of line 1 count; the next line is still line 2.
        {std::string(126, ' ') + "7" + std::string(73, '9') + "\n900\n", 7, 900},
        {"", 0, 0},
        {"\n1080", 0, 1080},
        {"abc\nxyz\n", 0, 0},
        {"800\n600\n1234\n", 800, 600},
        {std::string("1024\0"
                     "768",
                     8),
         1024, 768},  // a 0 byte ends line 1 as a LF does
    };
    for (const ParseCase& c : cases) {
        const MonitorIni ini = ParseMonitorIni(c.text);
        EXPECT_EQ(ini.status, IniStatus::Read);
        EXPECT_EQ(ini.width, c.width) << c.text;
        EXPECT_EQ(ini.height, c.height) << c.text;
    }
}

TEST(MonitorIniTest, FileMissingOrAFolderKeepsTheDefaults) {
    const ScratchFolder folder("monitor-ini");
    std::filesystem::create_directories(folder / kMonitorIniName / "inner");

    const MonitorIni missing = ReadMonitorIni(folder / "absent.ini");
    EXPECT_EQ(missing.status, IniStatus::Missing);
    EXPECT_EQ(missing.width, 3200);
    EXPECT_EQ(missing.height, 1080);
    EXPECT_EQ(ReadMonitorIni(folder / kMonitorIniName).status, IniStatus::Missing);

    { std::ofstream(folder / "real.ini", std::ios::binary) << "1280\r\n720\r\n"; }
    const MonitorIni read = ReadMonitorIni(folder / "real.ini");
    EXPECT_EQ(read.status, IniStatus::Read);
    EXPECT_EQ(read.width, 1280);
    EXPECT_EQ(read.height, 720);
}

}  // namespace
}  // namespace platform::vdisplay
