#pragma once
// Orvel's entry: single instance (jointly with Kelvane, through the mutex "WM_VENTA_QOR"), the group-screen
// server, then the hidden main form and the event loop. Returns 0 in every case.

#include <functional>

#include <QString>

namespace shell {

int WinMain(int argc, char** argv);

// How the entry shows its messages (the second-start notice and an exception of the start); tests answer
// them. The program shows message boxes.
using MessageDisplay = std::function<void(const QString& text, const QString& caption)>;
void SetMessageDisplay(MessageDisplay display);

}  // namespace shell
