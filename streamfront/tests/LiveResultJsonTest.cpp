#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "streamfront/LiveResult.h"

namespace streamfront {
namespace {

QJsonObject Parsed(const QString& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
    return document.object();
}

TEST(LiveResultJson, StopResultIsThirtyTwoCodeUnits) {
    const QString json = LiveResultJson(2, 0, QString());
    EXPECT_EQ(json, QStringLiteral(R"({"Type":"2","Code":"0","Msg":""})"));
    EXPECT_EQ(json.size(), 32);
}

TEST(LiveResultJson, CodesAndMessagesArriveAsValidJsonStrings) {
    struct Case {
        int type;
        int code;
        QString msg;
    };
    const Case cases[] = {
        {2, -2, QStringLiteral("无法打开麦克风")},
        {2, -1, QStringLiteral(R"(cannot open "rtmp://127.0.0.1/live" \ retry)")},
        {1, 1, QStringLiteral("tab\tnew\nline\rcr\x01\x1f end")},
        {2, -2147483647 - 1, QStringLiteral("😀 emoji")},
    };
    for (const Case& c : cases) {
        const QString json = LiveResultJson(c.type, c.code, c.msg);
        const QJsonObject object = Parsed(json);
        EXPECT_EQ(object.keys().size(), 3);
        EXPECT_EQ(object["Type"].toString(), QString::number(c.type));
        EXPECT_EQ(object["Code"].toString(), QString::number(c.code));
        EXPECT_EQ(object["Msg"].toString(), c.msg);
        EXPECT_TRUE(json.startsWith(QStringLiteral(R"({"Type":")")));
    }
}

TEST(LiveResultJson, LongMessagesAreCutToTheSendBuffer) {
    const QString head_for_minus_one = QStringLiteral(R"({"Type":"2","Code":"-1","Msg":")");
    const qsizetype budget = kLiveResultMaxCodeUnits - head_for_minus_one.size() - 2;
    const QChar emoji[] = {QChar(0xD83D), QChar(0xDE00)};
    struct Case {
        const char* name;
        QString msg;
        QString kept;
    };
    const Case cases[] = {
        {"plain text", QString(5000, QLatin1Char('a')), QString(budget, QLatin1Char('a'))},
        {"exact fit", QString(budget, QLatin1Char('b')), QString(budget, QLatin1Char('b'))},
        {"escape at the end", QString(budget - 1, QLatin1Char('c')) + QStringLiteral("\"tail"),
         QString(budget - 1, QLatin1Char('c'))},
        {"control escape at the end", QString(budget - 3, QLatin1Char('d')) + QChar(0x01),
         QString(budget - 3, QLatin1Char('d'))},
        {"surrogate pair at the end", QString(budget - 1, QLatin1Char('e')) + QString(emoji, 2),
         QString(budget - 1, QLatin1Char('e'))},
    };
    for (const Case& c : cases) {
        const QString json = LiveResultJson(2, -1, c.msg);
        EXPECT_LE(json.size(), kLiveResultMaxCodeUnits) << c.name;
        EXPECT_EQ(Parsed(json)["Msg"].toString(), c.kept) << c.name;
    }
}

}  // namespace
}  // namespace streamfront
