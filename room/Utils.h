#pragma once
// QorRoom's utilities. Where the rule is the base's (Common/Utils.h) the same function serves; what differs
// for the classroom client is here. QorSubProcess carries GetAppPath, GetOsVersion and DebugOutput.

#include <QString>
#include <cstdint>

#include "Common/Exception.h"
#include "Common/Utils.h"

namespace room {

using common::GetAppPath;
using common::GetOsVersion;
using common::LoadResourceBitmap;
using common::NowMs;

// Seconds since 1970 and the microseconds within the second, on NowMs's clock; either may be null.
void GetTimeOfDay(std::int64_t* seconds, std::int64_t* microseconds);

// "<user's temporary folder>/<name>/", created when missing; raises "构建临时文件目录失败".
QString MakeTempDir(const QString& name);

// Deletes everything inside folder and keeps the folder. Links are deleted, never followed; dot-folders
// (hidden) are not entered and stay; single failures are ignored.
void ClearDir(const QString& folder);

// The version "a.b.c.d" of one of the suite's programs; false and "" for other files. A version note of
// ours that holds other than four numbers raises "GetFileVer Failure !".
bool GetFileVersionText(const QString& path, QString& version);

// The text as written, to standard output; nothing fails when it is closed or gone.
void DebugOutput(const QString& text);
// printf-style, as the lines are written ("%s" takes UTF-8).
void DebugOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));

QString IntText(int value);

}  // namespace room
