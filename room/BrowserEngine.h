#pragma once
// Qt WebEngine as QorRoom runs it: prepared before the application object exists, one profile whose
// storage lies in "User Data" and whose cache lies in "cef/cache" under the program folder.

class QWebEngineProfile;

namespace room {

// Before QApplication: shared GL contexts, and no sandbox only when running as root (Chromium refuses it).
void PrepareBrowserEngine();

QWebEngineProfile* RoomProfile();

}  // namespace room
