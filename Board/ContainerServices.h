#pragma once
// What Kelvane's boards read of the dual-screen window management: the container of each teaching screen
// (its display and its board) and the station form that spans both screens. The window management
// implements these interfaces and registers them once, before the station form first shows; Orvel's build
// never uses them.

#include <QRect>

#include "Common/NvDisplay.h"

namespace board {

class TBoardForm;

// The board's view of a teaching screen's TContainer.
class BoardContainer {
  public:
    virtual ~BoardContainer() = default;
    // The TNvDisplay of the screen; the board covers its bounds.
    virtual const common::TNvDisplay* Display() const = 0;
    // The board of the screen, or null while the container is still constructing it.
    virtual TBoardForm* BoardForm() const = 0;
};

class ContainerServices {
  public:
    virtual ~ContainerServices() = default;
    // LeftContainer and RightContainer: the containers of the left and right teaching screen, null until
    // the station form first shows and never replaced afterwards.
    virtual BoardContainer* LeftContainer() const = 0;
    virtual BoardContainer* RightContainer() const = 0;
    // Bounds of StationForm in screen coordinates: the rectangle a board spans over both screens.
    virtual QRect StationFormBounds() const = 0;
};

// The window management registers its services once; null unregisters (its shutdown).
void SetContainerServices(ContainerServices* services);
// The registered services, or null: without them a board has no other board.
ContainerServices* GetContainerServices();

}  // namespace board
