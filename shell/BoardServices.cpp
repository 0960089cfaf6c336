#include "shell/BoardServices.h"

#include <memory>

#include "Board/BoardForm.h"
#include "shell/Global.h"
#include "shell/SysConfig.h"

namespace shell {

namespace {

// Stand-in of the mirror on the second display: keeps the picture the board paints, shows nothing.
class MirrorStandIn : public board::BoardDisplay {
  public:
    bool IsVisible() const override { return visible_; }
    void Show() override { visible_ = true; }
    void Hide() override { visible_ = false; }
    QImage& MirrorBitmap() override { return picture_; }
    void EndUpdate() override {}

  private:
    bool visible_ = false;
    QImage picture_;
};

std::unique_ptr<MirrorStandIn> mirror;

}  // namespace

void TBoardServices::LoadSettings(const QString& file_path) {
    SysConfig = std::make_unique<TSysConfig>(file_path);
}

board::ShellBoardSettings TBoardServices::BoardSettings() const {
    const TSysConfig defaults;
    const TSysConfig& c = SysConfig ? *SysConfig : defaults;
    return board::ShellBoardSettings{c.AutoEnter, c.MaxWidth, c.MaxHeight, c.Bkg,     c.PenColor,
                                     c.PenWidth,  c.PenModel, c.GridType,  c.GridSize};
}

board::BoardDisplay* TBoardServices::BoardDisplayForm() {
    return mirror.get();
}

board::BoardDisplay& TBoardServices::CreateBoardDisplayForm() {
    if (!mirror) {
        mirror = std::make_unique<MirrorStandIn>();
    }
    return *mirror;
}

void TBoardServices::MainImageClick() {
    // Stand-in of the tool bar's main button: closes a visible board.
    if (BoardForm != nullptr && BoardForm->isVisible()) {
        BoardForm->hide();
    }
}

}  // namespace shell
