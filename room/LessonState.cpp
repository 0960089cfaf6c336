#include "room/LessonState.h"

namespace room {

int AppStatus = 0;
bool InClass = false;
bool ExitFlag = false;
bool SlideShowFound = false;

}  // namespace room
