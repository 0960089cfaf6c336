#pragma once
// The page's `Qor` object: a script run at document creation in every frame of the classroom profile. Only
// a frame of the classroom host's origin defines it; each native member converts its argument, then asks
// QorRoom synchronously over the "qor:" scheme.

#include <QString>

namespace room {

inline constexpr const char* kQorScriptName = "v8/Qor";
inline constexpr const char* kQorScheme = "qor";

// The script for pages of this origin ("scheme://host[:port]").
QString QorScript(const QString& origin);

}  // namespace room
