#pragma once
// The native side of the page's `Qor` object, one operation per native script function, in slot order.

#include <QString>
#include <cstdint>

namespace subprocess {

class TAbsJsHandler {
  public:
    virtual ~TAbsJsHandler() = default;

    virtual QString SelectDir() = 0;
    virtual QString GetScreenshot(bool FullScreen) = 0;
    virtual QString SilentScreenshot() = 0;
    virtual void OnAppStatus(std::int32_t Value) = 0;
    virtual void OnMenuSelect(int Value) = 0;
    virtual void CloseWindow() = 0;
    virtual QString GetLiveInfo() = 0;
    virtual void SetLiveInfo(const QString& Value) = 0;
    virtual void AddBarrage(const QString& Value) = 0;
    virtual void ClearBarrage() = 0;
    virtual void AskRemind(int Value) = 0;
    virtual QString SetProjectionStatus(int Value) = 0;
    virtual void SetStudentInfo(const QString& Value) = 0;
    virtual QString SetInternalLiveStatus(int Value) = 0;
    virtual void OnCountdown(int Value) = 0;
    virtual void TurnPptPage(int Value) = 0;
    virtual void SetScreenInfo(const QString& Value) = 0;
    virtual void ShowSignCode(const QString& Value) = 0;
    virtual void SetLang(const QString& Value) = 0;
};

}  // namespace subprocess
