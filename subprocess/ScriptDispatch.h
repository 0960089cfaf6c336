#pragma once
// The page's native calls by name: the argument arrives converted by the page's script (an integer as
// its decimal text, a text as itself) and the result goes back as a text or as nothing (undefined).

#include <QString>
#include <optional>

#include "subprocess/AbsJsHandler.h"

namespace subprocess {

struct ScriptResult {
    bool handled = false;          // false: not one of the native names
    std::optional<QString> text;   // nothing: the page sees undefined
};

ScriptResult Execute(TAbsJsHandler& handler, const QString& name, const QString& value);

}  // namespace subprocess
