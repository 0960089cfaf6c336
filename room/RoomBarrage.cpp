// Barrage texts and the sign-code box of the room form.
#include "room/RoomMainForm.h"

namespace room {

void TRoomMainForm::AddBarrage(const QString&) {}
void TRoomMainForm::ClearBarrage() {}
void TRoomMainForm::ShowSignCode(const QString&) {}
void TRoomMainForm::SignCodeTick() {}

}  // namespace room
