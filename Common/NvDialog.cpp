#include "Common/NvDialog.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <array>

#include "Common/DialogPictures.h"
#include "Common/FormLook.h"
#include "Common/Utils.h"

namespace common {

namespace {

struct ButtonKind {
    const char* caption;
    int modal_result;
};

const std::array<ButtonKind, kMsgDlgButtonCount> kButtonKinds = {{
    {"是[&Y]", mrYes},
    {"否[&N]", mrNo},
    {"确定[&O]", mrOk},
    {"取消[&C]", mrCancel},
    {"放弃", mrAbort},
    {"重试[&R]", mrRetry},
    {"忽略[&I]", mrIgnore},
    {"全部[&A]", mrAll},
    {"全否", mrNoToAll},
    {"全是", mrYesToAll},
    {"帮助", mrHelp},
    {"关闭[&Q]", mrClose},
}};

struct MessageType {
    const char* icon_resource;
    const char* title;
};

const std::array<MessageType, 3> kMessageTypes = {{
    {"DLG_ERROR", "错误"},
    {"DLG_CONFIRM", "确认"},
    {"DLG_INFO", "信息"},
}};

constexpr int kDialogWidth = 570;
constexpr int kDialogHeight = 240;
constexpr int kBottomHeight = 48;
constexpr int kButtonWidth = 86;
constexpr int kButtonHeight = 32;
constexpr int kButtonStep = 98;
constexpr const char* kModalResultProperty = "ModalResult";

// The look the style name "Button_orange" stands for; the default button keeps the standard look.
constexpr const char* kOrangeButtonStyle =
    "QPushButton { color: #000000; background-color: #F7A13B; border: 1px solid #E08A22; border-radius: 4px; "
    "}"
    "QPushButton:hover { background-color: #F9B25D; }"
    "QPushButton:pressed { background-color: #E08A22; }";
constexpr const char* kStandardButtonStyle = "QPushButton { color: #000000; }";

}  // namespace

QString MsgDlgButtonCaption(TMsgDlgBtn button) {
    return QString::fromUtf8(kButtonKinds.at(button).caption);
}

int MsgDlgButtonResult(TMsgDlgBtn button) {
    return kButtonKinds.at(button).modal_result;
}

TNvDialog::TNvDialog(QWidget* owner, const QString& text, int type, TMsgDlgButtons buttons,
                     TMsgDlgBtn default_button, DialogResultCallback callback)
    : TBaseForm(owner), callback_(std::move(callback)) {
    setObjectName("NvDialog");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Pelago-[提示]"));

    BottomRect = new QWidget(ClientRect);
    BottomRect->setObjectName("BottomRect");
    FillWith(BottomRect, QColor(0xE8, 0xED, 0xF3));

    MsgLabel = new QLabel(ClientRect);
    MsgLabel->setObjectName("MsgLabel");
    MsgLabel->setGeometry(122, 72, 423, 89);
    QFont message_font(QStringLiteral("Microsoft YaHei"));
    message_font.setPixelSize(16);
    MsgLabel->setFont(message_font);
    MsgLabel->setWordWrap(true);
    MsgLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    MsgLabel->setTextFormat(Qt::PlainText);

    TypeImg = new QLabel(ClientRect);
    TypeImg->setObjectName("TypeImg");
    TypeImg->setGeometry(44, 80, 72, 72);
    TypeImg->setScaledContents(true);
    TypeImg->setAttribute(Qt::WA_TransparentForMouseEvents);
    TypeImg->setPixmap(QPixmap::fromImage(pictures::DialogIconPicture(pictures::DialogIcon::Info)));

    SetDesignSize(kDialogWidth, kDialogHeight);
    PlaceTitleImage(CloseImg, 517, 7);
    PlaceTitleImage(MaxImg, 481, 7);
    PlaceTitleImage(MinImg, 445, 7);

    CloseTimer.SetOnTimer([this] { CloseTimerTimer(); });

    MsgLabel->setText(text);
    if (type >= kDialogTypeError && type <= kDialogTypeInfo) {
        const MessageType& kind = kMessageTypes[type - 1];
        QImage icon;
        LoadResourceBitmap(icon, QString::fromLatin1(kind.icon_resource));
        TypeImg->setPixmap(QPixmap::fromImage(icon));
        const QString title = QString::fromUtf8(kind.title);
        TitleLbl->setText(title);
        setWindowTitle(QStringLiteral("Lumora-[%1]").arg(title));
    }

    int x = BottomRect->width() - 104;
    for (int index = kMsgDlgButtonCount - 1; index >= 0; --index) {
        if ((buttons & (1u << index)) != 0) {
            AddButton(static_cast<TMsgDlgBtn>(index), default_button, x);
            x -= kButtonStep;
        }
    }
    for (std::size_t k = 1; k < buttons_.size(); ++k) {
        setTabOrder(buttons_[k - 1], buttons_[k]);
    }
}

void TNvDialog::AddButton(TMsgDlgBtn button, TMsgDlgBtn default_button, int x) {
    auto* push_button = new QPushButton(MsgDlgButtonCaption(button), BottomRect);
    push_button->setObjectName(QString("Button%1").arg(static_cast<int>(button)));
    push_button->setProperty(kModalResultProperty, MsgDlgButtonResult(button));
    push_button->setFocusPolicy(Qt::StrongFocus);
    if (button == default_button) {
        push_button->setStyleSheet(kStandardButtonStyle);
        push_button->setFocus();
    } else {
        push_button->setProperty("StyleLookup", "Button_orange");
        push_button->setStyleSheet(kOrangeButtonStyle);
    }
    QPointer<QPushButton> sender(push_button);
    connect(push_button, &QPushButton::clicked, this, [this, sender] {
        if (callback_) {
            BtnClick(sender);
            return;
        }
        // A button's modal result ends a modal dialog with that result.
        const int result = sender ? sender->property(kModalResultProperty).toInt() : mrNone;
        if (isModal()) {
            done(result);
        } else {
            setResult(result);
        }
    });
    push_button->setGeometry(x, 8, kButtonWidth, kButtonHeight);
    push_button->setVisible(true);
    buttons_.push_back(push_button);
}

void TNvDialog::LayOutParts() {
    if (BottomRect != nullptr) {
        BottomRect->setGeometry(0, ClientRect->height() - kBottomHeight, ClientRect->width(), kBottomHeight);
    }
}

void TNvDialog::BtnClick(QObject* sender) {
    const int result = sender != nullptr ? sender->property(kModalResultProperty).toInt() : mrNone;
    if (callback_) {
        // The callback runs once the dialog has gone, on the main thread.
        QTimer::singleShot(100, QCoreApplication::instance(),
                           [callback = callback_, result] { callback(result); });
    }
    done(result);
}

void TNvDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TBaseForm::keyPressEvent(event);
}

void TNvDialog::SetAutoClose(int seconds) {
    const bool was_counting = CloseTimer.Enabled();
    auto_close_seconds_ = seconds;
    elapsed_ticks_ = 0;
    CloseTimer.SetEnabled(seconds > 0);
    if (buttons_.empty()) {
        return;
    }
    // The caption is kept once, so a restarted countdown does not count on top of an old count, and a stopped
    // one shows the plain caption again.
    if (!was_counting && seconds >= 1) {
        first_button_caption_ = buttons_.front()->text();
    }
    if (seconds >= 1) {
        ShowCountdown(seconds);
    } else if (was_counting) {
        buttons_.front()->setText(first_button_caption_);
    }
}

void TNvDialog::CloseTimerTimer() {
    ++elapsed_ticks_;
    if (elapsed_ticks_ >= auto_close_seconds_) {
        CloseTimer.SetEnabled(false);
        close();
        return;
    }
    ShowCountdown(auto_close_seconds_ - elapsed_ticks_);
}

void TNvDialog::ShowCountdown(int seconds_left) {
    if (buttons_.empty()) {
        return;  // a dialog without buttons counts down unseen
    }
    buttons_.front()->setText(first_button_caption_ + "(" + QString::number(seconds_left) + ")");
}

int NvShowDialog(QWidget* owner, const QString& text, int type, TMsgDlgButtons buttons,
                 TMsgDlgBtn default_button) {
    auto* dialog = new TNvDialog(owner, text, type, buttons, default_button);
    // exec() frees the dialog on return (it closes with delete-on-close).
    return dialog->exec();
}

}  // namespace common
