#include "streamfront/LiveResult.h"

#include "platform/bus/Bus.h"
#include "platform/bus/QtBus.h"

namespace streamfront {

namespace {

// JSON string escape of one code unit (quotes, backslashes and control characters).
QString Escaped(QChar unit) {
    switch (unit.unicode()) {
        case u'"':
            return QStringLiteral("\\\"");
        case u'\\':
            return QStringLiteral("\\\\");
        case u'\b':
            return QStringLiteral("\\b");
        case u'\f':
            return QStringLiteral("\\f");
        case u'\n':
            return QStringLiteral("\\n");
        case u'\r':
            return QStringLiteral("\\r");
        case u'\t':
            return QStringLiteral("\\t");
        default:
            break;
    }
    if (unit.unicode() < 0x20)
        return QStringLiteral("\\u%1").arg(unit.unicode(), 4, 16, QLatin1Char('0'));
    return QString(unit);
}

}  // namespace

QString LiveResultJson(int type, int code, const QString& msg) {
    const QString head = QStringLiteral("{\"Type\":\"%1\",\"Code\":\"%2\",\"Msg\":\"").arg(type).arg(code);
    const QString tail = QStringLiteral("\"}");
    const qsizetype budget = kLiveResultMaxCodeUnits - head.size() - tail.size();
    QString escaped;
    for (qsizetype i = 0; i < msg.size(); ++i) {
        QString piece = Escaped(msg[i]);
        if (msg[i].isHighSurrogate() && i + 1 < msg.size() && msg[i + 1].isLowSurrogate())
            piece += msg[++i];
        if (escaped.size() + piece.size() > budget)
            break;
        escaped += piece;
    }
    return head + escaped + tail;
}

void SendLiveResult(int type, int code, const QString& msg) {
    const platform::bus::HWND room = platform::bus::FindWindow("FMTRoomMainForm", "RoomMainForm");
    if (room == platform::bus::kNoWindow)
        return;
    platform::bus::SendCopyData(room, ROOM_COPY_LIVE_RESULT, platform::bus::IPC_COPYDATA_TAG,
                                platform::bus::EncodeQString(LiveResultJson(type, code, msg)),
                                platform::bus::kDefaultSendTimeoutMs);
}

}  // namespace streamfront
