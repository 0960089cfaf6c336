#pragma once
// The update service's version list: a JSON array of objects, newest first, each with the texts "v" (a
// version "a.b.c.d"), "file" (the updater to download) and "detail" (the change text).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace shell {

struct VersionEntry {
    QString v;
    QString file;
    QString detail;
};

// Nothing for a body that is not such a list: no JSON, no array, an empty array, an element that is no
// object, or a missing or non-text member.
std::optional<std::vector<VersionEntry>> ParseVersionList(const QByteArray& body);
// The details of the elements newer than own_version: from element 0 up to the first that carries it (all of
// them when none does).
QStringList ChangeLines(const std::vector<VersionEntry>& list, const QString& own_version);
// The question put to the teacher.
QString UpdateQuestion(const QString& own_version, const QString& newest_version, const QStringList& lines);

}  // namespace shell
