#include "streamfront/PushTargets.h"

#include "streamfront/CommandPayload.h"

namespace streamfront {

PushTargets ParsePushTargets(const QString& payload) {
    const QJsonArray items = ParseArray(payload);
    PushTargets targets;
    for (const QJsonValue& item : items) {
        const QString text = ReadText(item, "target");
        if (text.startsWith(QLatin1String("rtsp"), Qt::CaseSensitive))
            targets.urls.insert(text.toStdString());
        else
            targets.device = text.toStdString();
    }
    return targets;
}

}  // namespace streamfront
