#pragma once
// QorRoom's room form, the program's main form: a frameless overlay over the primary display's work area
// (its class tool bar comes with the tool bar), made after the settings are there, and the launcher of
// Skylo. Closing it ends the program.

#include <QWidget>
#include <optional>

#include "platform/process/Process.h"

namespace room {

class TRoomMainForm : public QWidget {
  public:
    // Loads "Sys.bin" or asks for it with the first-run dialog; a cancelled dialog asks the application to
    // end and leaves the rest undone (TerminateRequested). Raises what loading the settings raises.
    explicit TRoomMainForm(QWidget* owner = nullptr);

    // Starts "Skylo.exe" from the program folder; false, after the error dialog, when it cannot.
    bool StartStreamingProgram();

    bool TerminateRequested() const { return terminate_requested_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    bool LoadSettings();

    bool terminate_requested_ = false;
};

extern TRoomMainForm* RoomMainForm;

// Skylo as this client started it; empty until then.
extern std::optional<platform::process::ProcessHandle> SkyloProcess;

}  // namespace room
