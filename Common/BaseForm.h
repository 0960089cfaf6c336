#pragma once
// The borderless dialog form the message dialog builds on: a white client area with a soft shadow, a blue
// title bar that drags the window, a title label and close, maximise, minimise and restore images at the
// bar's right corner. A closed base form frees itself, and its height never exceeds the primary display's
// work area.

#include <QDialog>
#include <QPoint>

#include <functional>

#include "Common/DialogPictures.h"
#include "Common/ModalResult.h"
#include "Common/TitleBarImage.h"

class QGraphicsDropShadowEffect;
class QLabel;

namespace common {

// Height in physical pixels of the primary display's work area; throws when no display is primary. Kelvane
// and Orvel take it from their display list (the default); QorRoom sets its own once in main.
using WorkAreaHeightSource = std::function<int()>;
void SetPrimaryWorkAreaHeightSource(WorkAreaHeightSource source);

class TBaseForm : public QDialog {
  public:
    // Builds the form from its design, centred on the owner's window (or the screen without owner).
    // Throws when no display is primary (the first bounds change fails).
    explicit TBaseForm(QWidget* owner);

    // The form's bounds; while MinImg is visible at least 800 x 600, and never taller than the primary
    // display's work area. Throws as the constructor does.
    void SetBounds(int left, int top, int width, int height);

    // Closing other than by a result (Esc where a form allows it, the close image, the window system) gives
    // the modal result cancel.
    void reject() override;

    void TitleRectMouseDown(const QPoint& global_position);
    void CloseImgClick();
    void MinImgClick();
    void MaxImgClick();
    void RestoreImgClick();
    // Shared by the four images; any other sender is ignored.
    void CloseImgMouseDown(QObject* sender);
    void CloseImgMouseUp(QObject* sender);

    int ClientMargin() const { return client_margin_; }

    // The design's parts; the form owns them.
    QWidget* ClientRect = nullptr;
    QGraphicsDropShadowEffect* GlowEffect1 = nullptr;
    QWidget* TitleRect = nullptr;
    QLabel* TitleImg = nullptr;
    TitleBarImage* CloseImg = nullptr;
    TitleBarImage* MaxImg = nullptr;
    TitleBarImage* MinImg = nullptr;
    TitleBarImage* RestoreImg = nullptr;
    QWidget* Layout1 = nullptr;
    QLabel* TitleLbl = nullptr;

  protected:
    // Sets the form's design size (width x height) through SetBounds, keeping it centred where it was.
    void SetDesignSize(int width, int height);
    // Places a title-bar image; it keeps its distance to the bar's right edge when the form resizes.
    void PlaceTitleImage(TitleBarImage* image, int x, int y);

    // Called whenever the client rectangle has been laid out anew; derived forms place their own parts.
    virtual void LayOutParts() {}

    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    TitleBarImage* MakeTitleImage(pictures::TitleButton button, int x, int hover_animation,
                                  int press_animation);
    bool IsTitleImage(QObject* object) const;
    void LayOutClientRect();
    QPoint OwnerCentre() const;

    int client_margin_ = 5;
    // The window-system drag is preferred; without one the form follows the pointer itself.
    bool dragging_by_hand_ = false;
    QPoint drag_offset_;
};

}  // namespace common
