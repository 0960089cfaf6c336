#include "streamfront/WinMain.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/bus/Bus.h"
#include "platform/bus/QtBus.h"
#include "platform/log/Log.h"
#include "platform/process/Process.h"
#include "platform/process/ProgramFiles.h"
#include "platform/x11/QtWindowClass.h"
#include "streamfront/ExeDir.h"
#include "streamfront/KeyForm.h"
#include "streamfront/SkyloCommands.h"
#include "streamfront/SkyloForm.h"

namespace streamfront {

namespace {

constexpr std::string_view kInstanceName = "WM_VENTA_SKYLO";

bool FirstArgumentIsPro(int argc, char** argv) {
    return argc > 1 && std::string_view(argv[1]) == "/pro";
}

// The running instance makes a new projection code; its answer is not awaited beyond the time-out.
void HandOverPro() {
    const platform::bus::HWND running = platform::bus::FindWindow(kSkyloFormClass, kSkyloFormCaption);
    if (running != platform::bus::kNoWindow)
        platform::bus::SendCopyData(running, SKYLO_COPY_NEW_CODE, platform::bus::IPC_COPYDATA_TAG, {},
                                    platform::bus::kDefaultSendTimeoutMs);
}

// A missing or failing Orvel is not reported.
void StartOrvelWhenAbsent() {
    if (platform::bus::FindWindow("FMTNavMainForm", "NavMainForm") != platform::bus::kNoWindow)
        return;
    const std::string folder = GetExeDir();
    if (platform::process::ProgramExistsIn(folder, "Orvel.exe"))
        platform::process::StartDetached(platform::process::ProgramPathIn(folder, "Orvel.exe"), folder);
}

// The engines' threads end with the process: close the endpoint so no sender waits on a dead window, then
// leave without destroying anything they might still use.
[[noreturn]] void ExitNow(TSkyloForm& form) {
    form.CloseEndpoint();
    std::fflush(nullptr);
    std::_Exit(0);
}

void ShowStartException(const QString& text) {
    if (QApplication::instance())
        QMessageBox::critical(nullptr, QCoreApplication::applicationName(), text);
    else
        platform::log::Error(text.toStdString());
}

}  // namespace

int WinMain(int argc, char** argv) {
    platform::log::SetProgramName("Skylo");
    std::unique_ptr<QApplication> application;
    try {
        platform::bus::RegisterWindowMessage(kInstanceName);
        // A lock that cannot be taken counts as another instance's.
        const platform::bus::NamedMutex instance = platform::bus::CreateMutex(kInstanceName);
        if (!instance.IsHeld()) {
            if (FirstArgumentIsPro(argc, argv))
                HandOverPro();
            return 0;
        }
        if (FirstArgumentIsPro(argc, argv))
            StartOrvelWhenAbsent();

        // Qt's FFmpeg media backend plays through the sound server itself; GStreamer would need its own
        // PulseAudio plugin.
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
        application = std::make_unique<QApplication>(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        platform::bus::QtBusAdapter bus;
        platform::x11::QtWindowClassAdapter window_class;
        SkyloEngines engines = MakeSkyloEngines();
        TSkyloForm main_form(engines);
        TKeyForm key_form;
        SkyloForm = &main_form;
        KeyForm = &key_form;
        main_form.StartWithPro = FirstArgumentIsPro(argc, argv);
        main_form.show();  // its first show prepares the engines and starts the timers
        QApplication::exec();
        ExitNow(main_form);
    } catch (const std::exception& error) {
        ShowStartException(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowStartException(QString());
    }
    return 0;
}

}  // namespace streamfront
