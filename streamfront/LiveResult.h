#pragma once
// Live results for the classroom client: ROOM_COPY_LIVE_RESULT to QorRoom's room form.

#include <QString>

namespace streamfront {

// WM_COPYDATA command of QorRoom's room form that carries one result.
inline constexpr int ROOM_COPY_LIVE_RESULT = 8;
// The send buffer: 8192 bytes of UTF-16.
inline constexpr int kLiveResultMaxCodeUnits = 4096;

// {"Type":"<type>","Code":"<code>","Msg":"<msg>"} compact, every value a JSON string. A Msg too long for the
// send buffer is cut so the text fits, never inside a surrogate pair or an escape.
QString LiveResultJson(int type, int code, const QString& msg);

// Sends one result to QorRoom (300 ms); dropped when its window is absent. Reports nothing.
void SendLiveResult(int type, int code, const QString& msg);

}  // namespace streamfront
