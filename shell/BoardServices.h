#pragma once
// The shell's side of Orvel's board (board::ShellServices): the settings from "Orvel.bin", the board mirror,
// and a stand-in for the tool bar's main button until its commands are built.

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
