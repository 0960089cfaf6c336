#include "Common/DelimitedText.h"

#include <gtest/gtest.h>

namespace {

using namespace common;

TEST(DelimitedText, Split) {
    const std::pair<QString, QStringList> cases[] = {
        {"", {}},
        {"   ", {}},
        {"a", {"a"}},
        {"a,b", {"a", "b"}},
        {" a , b ", {"a", "b"}},
        {"a b", {"a", "b"}},  // a blank ends an unquoted item
        {"\"a b\",c", {"a b", "c"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {",a", {"", "a"}},
        {"a, ,b", {"a", "", "b"}},
        {"\"\"", {""}},
        {"\"open", {"open"}},  // an unclosed quote runs to the end
        {"\"a\"b", {"a", "b"}},
        {"\tx\r\n", {"x"}},
        {"\\\\.\\DISPLAY1,\\\\.\\DISPLAY2", {"\\\\.\\DISPLAY1", "\\\\.\\DISPLAY2"}},
    };
    for (const auto& [text, items] : cases) {
        EXPECT_EQ(SplitDelimitedText(text), items) << '[' << text.toStdString() << ']';
    }
}

TEST(DelimitedText, SplitStopsAtEmbeddedNul) {
    const QString text = QString("a") + QChar(0) + QString("b,c");
    EXPECT_EQ(SplitDelimitedText(text), QStringList{"a"});
}

TEST(DelimitedText, Join) {
    const std::pair<QStringList, QString> cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"a", "b"}, "a,b"},
        {{"a b"}, "\"a b\""},
        {{"a,b"}, "\"a,b\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"", "a"}, ",a"},
        {{"tab\there"}, "\"tab\there\""},
    };
    for (const auto& [items, text] : cases) {
        EXPECT_EQ(JoinDelimitedText(items), text) << text.toStdString();
    }
}

TEST(DelimitedText, JoinedItemsSplitBackToThemselves) {
    const QStringList lists[] = {
        {"TEACH1", "TEACH2"}, {" lead", "trail ", "in side"}, {"q\"uote", ",", "\"\""}, {""},
        {"", "", "x"},        {"中文 名字", "DP-1"},
    };
    for (const QStringList& items : lists) {
        EXPECT_EQ(SplitDelimitedText(JoinDelimitedText(items)), items)
            << JoinDelimitedText(items).toStdString();
    }
}

}  // namespace
