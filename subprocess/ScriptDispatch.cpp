#include "subprocess/ScriptDispatch.h"

#include <functional>
#include <utility>
#include <vector>

namespace subprocess {

namespace {

using Operation = std::function<std::optional<QString>(TAbsJsHandler&, const QString&)>;

int Integer(const QString& value) {
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? number : 0;
}

template <typename Call>
Operation Void(Call call) {
    return [call](TAbsJsHandler& h, const QString& v) -> std::optional<QString> {
        call(h, v);
        return std::nullopt;
    };
}

template <typename Call>
Operation Text(Call call) {
    return [call](TAbsJsHandler& h, const QString& v) -> std::optional<QString> { return call(h, v); };
}

// In the order the names are compared; jsTest is answered by the page's script itself.
const std::vector<std::pair<const char*, Operation>>& Table() {
    static const std::vector<std::pair<const char*, Operation>> table = {
        {"jsTest", Void([](TAbsJsHandler&, const QString&) {})},
        {"getScreenshot", Text([](TAbsJsHandler& h, const QString& v) { return h.GetScreenshot(Integer(v) != 1); })},
        {"silentScreenshot", Text([](TAbsJsHandler& h, const QString&) { return h.SilentScreenshot(); })},
        {"onAppStatus", Void([](TAbsJsHandler& h, const QString& v) { h.OnAppStatus(Integer(v)); })},
        {"onMenuSelect", Void([](TAbsJsHandler& h, const QString& v) { h.OnMenuSelect(Integer(v)); })},
        {"closeWindow", Void([](TAbsJsHandler& h, const QString&) { h.CloseWindow(); })},
        {"getLiveInfo", Text([](TAbsJsHandler& h, const QString&) { return h.GetLiveInfo(); })},
        {"setLiveInfo", Void([](TAbsJsHandler& h, const QString& v) { h.SetLiveInfo(v); })},
        {"addBarrage", Void([](TAbsJsHandler& h, const QString& v) { h.AddBarrage(v); })},
        {"clearBarrage", Void([](TAbsJsHandler& h, const QString&) { h.ClearBarrage(); })},
        {"askRemind", Void([](TAbsJsHandler& h, const QString& v) { h.AskRemind(Integer(v)); })},
        {"selectDir", Text([](TAbsJsHandler& h, const QString&) { return h.SelectDir(); })},
        {"onProjectionStatus",
         Text([](TAbsJsHandler& h, const QString& v) { return h.SetProjectionStatus(Integer(v)); })},
        {"setStudentInfo", Void([](TAbsJsHandler& h, const QString& v) { h.SetStudentInfo(v); })},
        {"onInternalLiveStatus",
         Text([](TAbsJsHandler& h, const QString& v) { return h.SetInternalLiveStatus(Integer(v)); })},
        {"onCountdown", Void([](TAbsJsHandler& h, const QString& v) { h.OnCountdown(Integer(v)); })},
        {"pptPageChange", Void([](TAbsJsHandler& h, const QString& v) { h.TurnPptPage(Integer(v)); })},
        {"setScreenInfo", Void([](TAbsJsHandler& h, const QString& v) { h.SetScreenInfo(v); })},
        {"showSignCode", Void([](TAbsJsHandler& h, const QString& v) { h.ShowSignCode(v); })},
        {"setLang", Void([](TAbsJsHandler& h, const QString& v) { h.SetLang(v); })},
    };
    return table;
}

}  // namespace

ScriptResult Execute(TAbsJsHandler& handler, const QString& name, const QString& value) {
    for (const auto& [function, operation] : Table())
        if (name == QLatin1String(function))
            return {true, operation(handler, value)};
    return {};
}

}  // namespace subprocess
