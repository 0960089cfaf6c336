#pragma once
// The numbers of QorRoom's command endpoint ("FMTRoomMainForm" / "RoomMainForm"), shared with the programs
// that send them.

namespace room {

inline constexpr unsigned WM_ROOM_CMD = 1224;

// WM_ROOM_CMD: wParam.
inline constexpr int ROOM_CMD_CLOSE_BROWSER = 0;
inline constexpr int ROOM_CMD_LESSON_STATE = 1;
inline constexpr int ROOM_CMD_APP_STATUS = 2;
inline constexpr int ROOM_CMD_MENU_SELECT = 3;
inline constexpr int ROOM_CMD_HIDE_TOOLBAR = 4;  // does nothing
inline constexpr int ROOM_CMD_CLEAR_BARRAGE = 6;
inline constexpr int ROOM_CMD_REMIND = 7;
inline constexpr int ROOM_CMD_SHOW = 100;
// lParam of ROOM_CMD_APP_STATUS that asks QorRoom to exit, and of ROOM_CMD_SHOW that shows the classroom.
inline constexpr int ROOM_EXIT_REQUEST = 3;
inline constexpr int ROOM_SHOW_CLASS = 1;

// Replies of ROOM_CMD_LESSON_STATE.
inline constexpr int ROOM_LESSON_NONE = 0;
inline constexpr int ROOM_LESSON_BAR_SHOWN = 1;
inline constexpr int ROOM_LESSON_BAR_AWAY = 2;

// WM_COPYDATA: wParam.
inline constexpr int ROOM_COPY_GET_LIVE_INFO = 3;
inline constexpr int ROOM_COPY_SET_LIVE_INFO = 4;
inline constexpr int ROOM_COPY_ADD_BARRAGE = 5;
inline constexpr int ROOM_COPY_LIVE_RESULT = 8;
inline constexpr int ROOM_COPY_SIGN_CODE = 10;
inline constexpr int ROOM_COPY_SET_LANG = 11;  // does nothing

inline constexpr const char* kRoomFormClass = "FMTRoomMainForm";
inline constexpr const char* kRoomFormCaption = "RoomMainForm";

}  // namespace room
