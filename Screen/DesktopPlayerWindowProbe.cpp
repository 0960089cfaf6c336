#include "Screen/PlayerWindowProbe.h"
#include "platform/x11/Windows.h"

namespace screen {
namespace {

class DesktopPlayerWindowProbe : public PlayerWindowProbe {
  public:
    bool IsPlayerShown() override {
        return platform::x11::IsVisibleWindowOf(kPlayerWindowClass, kPlayerWindowTitle);
    }
};

}  // namespace

std::shared_ptr<PlayerWindowProbe> MakeDesktopPlayerWindowProbe() {
    return std::make_shared<DesktopPlayerWindowProbe>();
}

}  // namespace screen
