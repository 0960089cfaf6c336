#include "shell/VersionList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace shell {

std::optional<std::vector<VersionEntry>> ParseVersionList(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().isEmpty()) {
        return std::nullopt;
    }
    std::vector<VersionEntry> list;
    for (const QJsonValue& element : document.array()) {
        if (!element.isObject()) {
            return std::nullopt;
        }
        const QJsonObject object = element.toObject();
        const QJsonValue v = object.value(QStringLiteral("v"));
        const QJsonValue file = object.value(QStringLiteral("file"));
        const QJsonValue detail = object.value(QStringLiteral("detail"));
        if (!v.isString() || !file.isString() || !detail.isString()) {
            return std::nullopt;
        }
        list.push_back(VersionEntry{v.toString(), file.toString(), detail.toString()});
    }
    return list;
}

QStringList ChangeLines(const std::vector<VersionEntry>& list, const QString& own_version) {
    QStringList lines;
    for (const VersionEntry& entry : list) {
        if (entry.v == own_version) {
            break;
        }
        lines.push_back(entry.detail);
    }
    return lines;
}

QString UpdateQuestion(const QString& own_version, const QString& newest_version, const QStringList& lines) {
    QString details;
    for (const QString& line : lines) {
        details += line + QLatin1Char('\n');
    }
    return QStringLiteral("发现新版本！是否立刻升级？\n  本地版本号: %1\n  服务器版本号: %2\n\n升级详情:\n  %3\n\n"
                          "注意:如果本软件所在的计算机安装了“磁盘还原”系统，需要关闭“磁盘还原”功能后再运行升级程序！")
        .arg(own_version, newest_version, details);
}

}  // namespace shell
