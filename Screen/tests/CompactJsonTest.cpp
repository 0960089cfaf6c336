#include <gtest/gtest.h>

#include "Screen/CompactJson.h"

namespace screen {
namespace {

TEST(CompactJsonTest, StringsEscapeTheQuoteBackslashSolidusAndControlCharactersOnly) {
    struct Case {
        const char16_t* text;
        const char16_t* json;
    };
    const Case cases[] = {
        {u"", uR"("")"},
        {u"1 组", u"\"1 组\""},
        {u"rtsp://127.0.0.1:5000/", uR"("rtsp:\/\/127.0.0.1:5000\/")"},
        {uR"(\\.\DISPLAY1)", uR"("\\\\.\\DISPLAY1")"},
        {u"say \"hi\"", uR"("say \"hi\"")"},
        {u"\b\t\n\f\r", uR"("\b\t\n\f\r")"},
        {u"\x01\x1f", uR"("\u0001\u001f")"},
        {u"\x7f", u"\"\x7f\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompactJsonString(QString::fromUtf16(c.text)), QString::fromUtf16(c.json))
            << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(CompactJsonTest, ArraysAndObjectsHaveNoWhiteSpace) {
    EXPECT_EQ(CompactJsonArray({}), QStringLiteral("[]"));
    const QString item = CompactJsonObject({{QStringLiteral("ip"), QStringLiteral("10.0.0.3")},
                                            {QStringLiteral("name"), QStringLiteral("3 组")}});
    EXPECT_EQ(item, QStringLiteral(R"({"ip":"10.0.0.3","name":"3 组"})"));
    EXPECT_EQ(CompactJsonArray({item, CompactJsonString(QStringLiteral("x"))}),
              QStringLiteral(R"([{"ip":"10.0.0.3","name":"3 组"},"x"])"));
}

}  // namespace
}  // namespace screen
