#pragma once
// The shell's side of Orvel's board (board::ShellServices): the settings from "Orvel.bin", and stand-ins for
// the board mirror and the tool bar's main button until those are built.

#include "Board/ShellServices.h"

namespace shell {

class TBoardServices : public board::ShellServices {
  public:
    void LoadSettings(const QString& file_path) override;
    board::ShellBoardSettings BoardSettings() const override;
    board::BoardDisplay* BoardDisplayForm() override;
    board::BoardDisplay& CreateBoardDisplayForm() override;
    void MainImageClick() override;
};

}  // namespace shell
