#pragma once
// Kelvane's about box: a small borderless, stay-on-top window with the product logo, title, the program's own
// file version and a heading. It closes and frees itself three seconds after it was created, shown or not.

#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>

#include "Common/FormTimer.h"

class QGraphicsDropShadowEffect;
class QLabel;

namespace common {

// The maker's web page that the (hidden) link label shows and opens.
inline constexpr const char* kDefaultMakerWebAddress = "https://www.example.com/";

class TAboutForm : public QDialog {
  public:
    // Opens a web page; the desktop's default browser unless a test installs another.
    using UrlOpener = std::function<bool(const QUrl&)>;

    // The about box lives as a window of its own (with a task-bar entry); the owner only bounds its lifetime.
    explicit TAboutForm(QObject* owner, const QString& maker_web_address = kDefaultMakerWebAddress);
    ~TAboutForm() override;

    // "内部版本: " followed by the version of the program file, if it carries one.
    static QString VersionLine(const QString& program_file);

    void Timer1Timer();
    // (x, y) in the coordinates of BkgRect.
    void BkgRectMouseMove(int x, int y);
    void Label1Click();
    void SetUrlOpener(UrlOpener opener) { url_opener_ = std::move(opener); }

    FormTimer Timer1;
    QWidget* BkgRect = nullptr;
    QLabel* CloseImage = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* MainImage = nullptr;
    QLabel* VerLabel = nullptr;
    QLabel* Label4 = nullptr;
    QGraphicsDropShadowEffect* GlowEffect1 = nullptr;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void LayOut();

    QString maker_web_address_;
    UrlOpener url_opener_;
};

// The newest about box while it exists; set by its creator, cleared by its destructor.
extern TAboutForm* AboutForm;

}  // namespace common
