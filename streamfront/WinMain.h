#pragma once

namespace streamfront {

// Skylo's process entry: one instance per user under WM_VENTA_SKYLO, "/pro" handed to the running one,
// Orvel started with "/pro" when absent, then the two forms and the message loop. Returns 0 in every case.
int WinMain(int argc, char** argv);

}  // namespace streamfront
