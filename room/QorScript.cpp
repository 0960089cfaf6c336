#include "room/QorScript.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>

namespace room {

namespace {

enum class Argument { None, Integer, Text };

struct Member {
    const char* name;
    Argument argument;
};

// In the order the object defines them; jsTest and silentScreenshot are shaped in the script.
constexpr Member kMembers[] = {
    {"jsTest", Argument::Integer},         {"getScreenshot", Argument::Integer},
    {"silentScreenshot", Argument::None},  {"onAppStatus", Argument::Integer},
    {"onMenuSelect", Argument::Integer},   {"closeWindow", Argument::None},
    {"getLiveInfo", Argument::None},       {"setLiveInfo", Argument::Text},
    {"addBarrage", Argument::Text},        {"clearBarrage", Argument::None},
    {"askRemind", Argument::Integer},      {"onProjectionStatus", Argument::Integer},
    {"setStudentInfo", Argument::Text},    {"onInternalLiveStatus", Argument::Integer},
    {"onCountdown", Argument::Integer},    {"selectDir", Argument::None},
    {"pptPageChange", Argument::Integer},  {"setScreenInfo", Argument::Text},
    {"showSignCode", Argument::Text},      {"setLang", Argument::Text},
};

// The request helper: an integer is a number with an int32 value, else 0; a text is a JS string, else "";
// the text goes as base64url of its UTF-16 units; longer than one copy holds: undefined, nothing sent.
constexpr const char* kCall = R"JS(
  function qorCall(name, kind, value) {
    var text = "";
    if (kind === 1) text = (typeof value === "number" && (value | 0) === value) ? String(value) : "0";
    else if (kind === 2) text = (typeof value === "string") ? value : "";
    if (text.length > 524288) return undefined;
    var bytes = [];
    for (var i = 0; i < text.length; i += 8192) {
      var part = "";
      var end = Math.min(text.length, i + 8192);
      for (var j = i; j < end; ++j) { var u = text.charCodeAt(j); part += String.fromCharCode(u & 255, u >> 8); }
      bytes.push(part);
    }
    var query = btoa(bytes.join("")).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
    var request = new XMLHttpRequest();
    try {
      request.open("GET", "qor:" + name + "?" + query, false);
      request.send();
    } catch (e) { return undefined; }
    if (request.status !== 200) return undefined;
    var answer = JSON.parse(request.responseText);
    return ("r" in answer) ? answer.r : undefined;
  }
)JS";

}  // namespace

QString QorScript(const QString& origin) {
    QString members;
    for (const Member& m : kMembers) {
        const QString name = QString::fromLatin1(m.name);
        const int kind = static_cast<int>(m.argument);
        const QString parameter = m.argument == Argument::None ? QString() : QStringLiteral("Value");
        QString body;
        if (name == QLatin1String("jsTest"))
            body = QStringLiteral("return Value;");
        else if (name == QLatin1String("silentScreenshot"))
            body = QStringLiteral("var img = qorCall(\"silentScreenshot\", 0); "
                                  "return img ? {code: \"1\", img: img} : {code: \"0\"};");
        else
            body = QStringLiteral("return qorCall(\"%1\", %2, %3);")
                       .arg(name)
                       .arg(kind)
                       .arg(parameter.isEmpty() ? QStringLiteral("undefined") : parameter);
        members += QStringLiteral("  Qor.%1 = function(%2) {    %3  };").arg(name, parameter, body);
    }
    const QString quoted_origin = QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{origin}).toJson(QJsonDocument::Compact));
    // The origin as a JSON string literal: [ "..." ] without the brackets.
    return QStringLiteral("if (location.origin === %1) {").arg(quoted_origin.mid(1, quoted_origin.size() - 2)) +
           QStringLiteral("var Qor;if (!Qor)  Qor = {};(function() {") + QString::fromLatin1(kCall) + members +
           QStringLiteral("})();}");
}

}  // namespace room
