#pragma once
// What the shell program's build of the board needs of the shell (Orvel). The shell implements this
// interface and registers it once in main, before InitBoardResources; Kelvane's build never uses it.

#include <QImage>
#include <QString>

namespace board {

// The board's defaults from the shell's settings file "Orvel.bin", as the shell's settings object holds them.
struct ShellBoardSettings {
    bool AutoEnter = false;  // show the board right after its construction
    int MaxWidth = 5760;     // canvas width in pixels
    int MaxHeight = 3240;    // canvas height in pixels
    int Bkg = 0;             // background of new pages: 0 green, 1 black, 2 white, 3 picture
    int PenColor = 0;        // colour index 0..5
    int PenWidth = 0;        // width index 0..2
    int PenModel = 0;        // 0 soft, 1 hard
    int GridType = 0;        // 0 none, 1 tian, 2 xian
    int GridSize = 0;        // 0 small, 1 medium, 2 large
};

// The shell's board mirror on the second display (TBoardDisplayForm, caption "黑板").
class BoardDisplay {
  public:
    virtual ~BoardDisplay() = default;
    virtual bool IsVisible() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // The mirror's picture; the board paints the visible part of its background and ink into it, with the
    // same source and destination rectangles as on itself, while it paints itself.
    virtual QImage& MirrorBitmap() = 0;
    // Ends the board's update of MirrorBitmap; the mirror repaints.
    virtual void EndUpdate() = 0;
};

class ShellServices {
  public:
    virtual ~ShellServices() = default;

    // Builds the shell's settings object from the file (the last step of the shell's InitBoardResources);
    // its failures pass through.
    virtual void LoadSettings(const QString& file_path) = 0;
    // The board's values of the settings object built by LoadSettings.
    virtual ShellBoardSettings BoardSettings() const = 0;

    // BoardDisplayForm: the mirror form, or null while it has not been made.
    virtual BoardDisplay* BoardDisplayForm() = 0;
    // Makes the mirror form once (owner: the application) and returns it; later calls return the same form.
    virtual BoardDisplay& CreateBoardDisplayForm() = 0;

    // TBtnForm::MainImageClick: toggles the board; with the board visible it hides it and gives the tool bar
    // back to the shell's main window. The board's close button calls it.
    virtual void MainImageClick() = 0;
};

// The shell registers its services once; null unregisters (the shell's shutdown).
void SetShellServices(ShellServices* services);
// The registered services, or null.
ShellServices* GetShellServices();
// The registered services; throws std::logic_error when the shell has registered none.
ShellServices& RequireShellServices();

}  // namespace board
