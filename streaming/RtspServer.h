#pragma once
// The one built-in RTSP server of the process: the screen at 1280 x 720, 10 pictures a second, a key frame
// every 5, on RTSP port 554 with tunnelling on 8080. Main thread only.

namespace streaming {

// Starts the server unless one runs; throws std::runtime_error with the text of what failed.
void StartRtspServer();
// Asks the running server to end and returns at once; nothing without one.
void StopRtspServer();

}  // namespace streaming
