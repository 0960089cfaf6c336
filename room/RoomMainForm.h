#pragma once
// QorRoom's room form, the program's main form: a frameless overlay over the primary display's work area
// (its class tool bar comes with the tool bar), made after the settings are there, and the launcher of
// Skylo. Closing it ends the program.

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "Common/FormTimer.h"
#include "platform/bus/Bus.h"
#include "platform/process/Process.h"
#include "platform/x11/Windows.h"

class QGraphicsDropShadowEffect;
class QLabel;
class QPainter;

namespace room {

class TBarItem;
class TBarRect;

// The tool-bar items' picture stems and the actions of tags 1 to 8, in tag order.
extern const std::array<const char*, 9> BarItemNames;
extern const std::array<const char*, 8> BarActions;

class TRoomMainForm : public QWidget {
  public:
    // Loads "Sys.bin" or asks for it with the first-run dialog; a cancelled dialog asks the application to
    // end and leaves the rest undone (TerminateRequested). Raises what loading the settings raises.
    explicit TRoomMainForm(QWidget* owner = nullptr);
    ~TRoomMainForm() override;

    // Starts "Skylo.exe" from the program folder; false, after the error dialog, when it cannot.
    bool StartStreamingProgram();

    bool TerminateRequested() const { return terminate_requested_; }

    // The command endpoint's window procedure: WM_ROOM_CMD and WM_COPYDATA, every other message answers 0.
    platform::bus::LRESULT WndProc(platform::bus::UINT msg, platform::bus::WPARAM w_param,
                                   platform::bus::LPARAM l_param);
    platform::bus::LRESULT CopyData(platform::bus::WPARAM command, std::span<const std::uint8_t> bytes);
    platform::bus::HWND Handle() const;

    // The operations behind the commands; each comes with its own part of the client.
    virtual void SetLiveInfo(const QString& text);
    virtual QString GetLiveInfo();
    virtual void ApplyLiveResult(int type, int code, const QString& msg);
    virtual void AddBarrage(const QString& text);
    virtual void ClearBarrage();
    virtual void ShowSignCode(const QString& text);
    virtual void SetDockMode(int mode);
    virtual void RepaintBar();
    // The classroom page window.
    virtual void CloseBrowser();
    virtual void UpdatePageStatus();
    virtual void NotifyLiveStatus(int type, int code, const QString& msg);
    virtual bool PageVisible() const;

    // Corvane, the IP monitor, runs while a live broadcast does.
    bool StartCorvane();
    void StopCorvane();

    // The class tool bar.
    void FormShow();
    void FormClose();
    void BarRectPaint(QPainter& painter);
    void SigninLayoutMouseDown(int tag);
    void SigninLayoutMouseUp(int tag);
    void SigninLayoutMouseEnter(int tag);
    void SigninLayoutMouseLeave(int tag);
    void SigninLayoutClick(int tag);
    void DownLayoutClick(int tag);
    void Timer1Timer();
    void MoveBar(QPoint cursor);
    platform::x11::WindowId FindSlideShowWindow();
    // The picture the bar paints for the item of that tag now.
    const QImage& ItemPicture(int tag) const;

    int DockMode = 0;
    int SelectedItem = 0;
    int HoverItem = 0;
    int RemindCount = 0;
    int BarTick = 0;
    bool BarDragged = false;
    bool FirstTick = true;
    QPoint DragOrigin;
    // The floating bar's frame, the bar and its items in tag order.
    QWidget* BkgRect = nullptr;
    TBarRect* BarRect = nullptr;
    std::array<TBarItem*, 9> BarItems{};
    QWidget* LogoImage = nullptr;
    // The floating bar's soft black glow; the frame owns it.
    QGraphicsDropShadowEffect* GlowEffect1 = nullptr;
    // Per stem in tag order: _NORMAL, _OVER, _SELECT.
    std::array<QImage, 27> BarBitmaps;
    QImage LiveCloudBitmap;
    QImage LiveLocalBitmap;
    QImage AskFlashBitmap;
    QImage LogoBitmap;
    common::FormTimer Timer1{1000};
    // Samples the mouse while a press on the floating bar lasts.
    common::FormTimer DragTimer{20};
    // The mouse as the drag sampler reads it.
    std::function<QPoint()> CursorPos;
    std::function<bool()> LeftButtonDown;
    // Where the slide-show search starts down the stacking order; 0 is this form's own window.
    platform::x11::WindowId SlideShowSearchStart = 0;

    // Barrage texts and the sign-code box.
    void BarrageTimerTimer();
    void SignCodeCloseImageClick();
    common::FormTimer BarrageTimer{30};
    // Each label on the form with its speed in pixels per tick; a label is freed with its entry.
    std::map<QLabel*, int> Barrages;
    bool BarrageOn = true;
    QWidget* SignCodeRect = nullptr;
    QLabel* SignCodeLabel = nullptr;
    QWidget* SignCodeCloseImage = nullptr;
    std::int64_t SignCodeShownAt = 0;
    // from to to - 1.
    std::function<int(int from, int to)> RandomRange;
    std::function<std::int64_t()> Now;
    // The overlay's shape, in the form's coordinates: only the floating bar and the sign-code box take the
    // mouse (barrage labels never do); without a compositing manager only they and the labels' text are
    // drawn, as a translucent pixel would show black there.
    QRegion InputRegion() const;
    QRegion VisibleRegion() const;
    // Hands the shape to the window system, asking only for what changed since the last call.
    void ApplyShape();
    // The window system's shape calls and whether a compositing manager draws the screen.
    struct ShapeCallSet {
        std::function<bool(QWidget&, const QRegion&)> set_input;
        std::function<bool(QWidget&, const QRegion&)> set_visible;
        std::function<bool(QWidget&)> clear_visible;
        std::function<bool()> compositing;
    };
    ShapeCallSet ShapeCalls;
    // Read when the form is made and again each second.
    bool Compositing = false;

    // QorRoom's own copy of the last ROOM_COPY_GET_LIVE_INFO block, as the answer left it.
    std::vector<std::uint8_t> LiveInfoBlock;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateToolBar();
    void LoadBarPictures();
    void DragTimerTimer();
    void PutBarInto(QWidget* parent);
    void SignCodeTick();
    void CreateSignCodeBox();
    void CreateShape();
    // Tracks a child whose place or visibility is part of the shape.
    void ShapeFollows(QWidget* child);
    // Applies the shape once the event loop runs, however many changes come before.
    void ShapeChanged();
    void CheckCompositing();
    void TrackBarrage(QLabel* label);
    void ForgetBarrage(const QLabel* label);
    void PlaceSignCodeBox();
    bool LoadSettings();
    void CreateEndpoint();
    platform::bus::LRESULT Command(platform::bus::WPARAM command, platform::bus::LPARAM argument);
    platform::bus::LRESULT ExitRequest();
    void AppStatusChanged(int status);
    void LiveResult(const QString& payload);

    bool terminate_requested_ = false;
    // Each barrage label's text pixels, in its own coordinates.
    std::map<const QLabel*, QRegion> barrage_shapes_;
    // What the native window has now; nothing is known after Qt makes it anew.
    std::optional<QRegion> applied_input_;
    std::optional<QRegion> applied_visible_;
    bool visible_cut_ = false;
    bool shape_pending_ = false;
    std::unique_ptr<platform::bus::Endpoint> endpoint_;
};

extern TRoomMainForm* RoomMainForm;

// Skylo as this client started it; empty until then.
extern std::optional<platform::process::ProcessHandle> SkyloProcess;
extern std::optional<platform::process::ProcessHandle> CorvaneProcess;

// The live and record statuses of the last live request.
extern int LiveStatus;
extern int RecordStatus;

}  // namespace room
