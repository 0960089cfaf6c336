#pragma once
// The screen-control dialog: the teacher chooses how the group screens show pictures (each screen alone,
// a broadcast of the main screen or of one group's screen, or groups compared side by side). It edits a
// pending choice beside the server's applied one, lists the online group screens, and on OK makes the
// choice the server's mode, pushes it to the group screens and tells Skylo what to push. At most one is
// open; it registers itself as the state's ScreenForm and is destroyed when it closes.

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include <QWidget>

#include "Screen/PlayerWindowProbe.h"
#include "Screen/ScreenFormLink.h"

class QGroupBox;
class QPushButton;

namespace board {
class BoardContainer;
}

namespace screen {

class TSpeedButton;
class TTeamDm;
class TeamServerState;

struct ScreenFormOptions {
    // Null: the program's TeamDm at each use; without one the choice is kept but nothing is pushed.
    TTeamDm* server = nullptr;
    // Null: the desktop's window layer.
    std::shared_ptr<PlayerWindowProbe> player_window;
};

class TScreenForm : public QWidget {
  public:
    // Groups 1 to 12 can log in as group screens; the dialog has one button for each.
    static constexpr int kGroupCount = 12;

    // owner: the navigation bar (Kelvane) or tool bar (Orvel) that opens the dialog; the dialog is destroyed
    // with it. owner_container: the teaching screen of that navigation bar, whose display Skylo captures in a
    // broadcast of the main screen; null in Orvel.
    TScreenForm(QWidget* owner, const board::BoardContainer* owner_container, ScreenFormOptions options = {});
    ~TScreenForm() override;
    TScreenForm(const TScreenForm&) = delete;
    TScreenForm& operator=(const TScreenForm&) = delete;

    // Brings every control in line with the pending choice and the online group screens.
    void UpdateView();

    void AloneBtnClick();
    void OnlyBtnClick();
    void SyncBtnClick();
    void CompareBtnClick();
    // The main screen's button and each group's: sender's Tag is the group number, 0 for the main screen.
    void SubScreenBtnClick(const TSpeedButton& sender);
    void OkBtnClick();
    void CancelBtnClick();

    // The pending choice.
    std::int32_t PendingMode = 1;
    std::int32_t PendingSyncScreen = 0;
    std::set<std::int32_t> PendingCompareSet;

    // The design's controls; the dialog owns them.
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QWidget* GroupRect = nullptr;
    TSpeedButton* AloneBtn = nullptr;
    TSpeedButton* OnlyBtn = nullptr;
    TSpeedButton* SyncBtn = nullptr;
    TSpeedButton* CompareBtn = nullptr;
    QGroupBox* SubScreenBox = nullptr;
    TSpeedButton* ScreenMainBtn = nullptr;
    // Index n - 1 holds the button of group n.
    std::vector<TSpeedButton*> SubScreenBtns;

  protected:
    // OkBtn and CancelBtn keep their distance to the bottom edge.
    void resizeEvent(QResizeEvent* event) override;

  private:
    TTeamDm* Server() const;
    TeamServerState& State() const;
    void PlaceOverPrimaryWorkArea();
    // Back to each screen alone when the player window that compare or a group's broadcast needs is gone.
    void ResetWithoutPlayerWindow();
    void CreateSubScreenButtons();
    void PushStatus();
    void HandPushTargetsToSkylo();

    TTeamDm* const server_;
    const std::shared_ptr<PlayerWindowProbe> player_window_;
    const board::BoardContainer* const owner_container_;
};

// The server's link to the open dialog (TeamDmOptions::screen_form): whether it is shown, and its refresh.
ScreenFormLink MakeScreenFormLink();

}  // namespace screen
