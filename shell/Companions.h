#pragma once
// Skylo, the multi-view program Vistrel and the classroom client QorRoom, started from Orvel's folder
// (Common's GetAppPath) and ended at exit. The window tests are bus look-ups: QorRoom by the caption
// "RoomMainForm", Vistrel by "VtMainForm", Skylo by the class "FMTSkyloForm". Main thread.

#include <functional>

#include <QString>

namespace shell {

// Shows an error message (tests answer it; the program shows a message box).
using ErrorDisplay = std::function<void(const QString& text)>;
void SetErrorDisplay(ErrorDisplay display);
void ShowError(const QString& text);

bool SkyloWindowExists();
// Starts Skylo; true when a process came back, else the error message and false.
bool StartSkylo();
// Start them unless their windows exist; nothing is shown when their files are missing.
void StartVistrel();
void StartQorRoom();

// The companions' side of the exit: false when QorRoom's window exists and does not answer the exit request
// within 300 ms (the exit is abandoned, nothing is terminated). Otherwise the companions this shell started
// are terminated (exit code 4), QorRoom only when its window has gone.
bool EndCompanions();

}  // namespace shell
