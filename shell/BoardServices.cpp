#include "shell/BoardServices.h"

#include <memory>

#include "Board/BoardForm.h"
#include "shell/BoardDisplayForm.h"
#include "shell/BtnForm.h"
#include "shell/Global.h"
#include "shell/SysConfig.h"

namespace shell {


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
    return shell::BoardDisplayForm;
}

board::BoardDisplay& TBoardServices::CreateBoardDisplayForm() {
    return shell::CreateBoardDisplayForm();
}

void TBoardServices::MainImageClick() {
    if (BtnForm != nullptr) {
        BtnForm->MainImageClick();
    }
}

}  // namespace shell
