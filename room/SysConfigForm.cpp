#include "room/SysConfigForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>

#include "Common/FormLook.h"
#include "Common/ModalResult.h"
#include "room/Dialogs.h"
#include "room/SysConfig.h"

namespace room {

TSysConfigForm* SysConfigForm = nullptr;

namespace {

const char* const kRequiredText =
    "服务器IP及教室编号是访问中心服务器的必填信息，如果没有中心服务器就必须允许本地文件，两者至少满足一项系统才能工作。";

QFont LabelFont() {
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(16);
    return font;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int left, int top) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(name);
    label->setFont(LabelFont());
    label->setWordWrap(false);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const char* text, const QRect& bounds) {
    auto* edit = new QLineEdit(QString::fromUtf8(text), parent);
    edit->setObjectName(name);
    QFont font = edit->font();
    font.setPixelSize(16);
    edit->setFont(font);
    edit->setGeometry(bounds);
    return edit;
}

template <typename Button>
Button* MakeButton(QWidget* parent, const char* name, const char* text, const QRect& bounds) {
    auto* button = new Button(QString::fromUtf8(text), parent);
    button->setObjectName(name);
    button->setGeometry(bounds);
    return button;
}

}  // namespace

TSysConfigForm::TSysConfigForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("SysConfigForm"));
    setWindowTitle(QStringLiteral("系统配置"));
    setFixedSize(713, 575);

    Label6 = MakeLabel(this, "Label6", "学校编号：", 48, 68);
    SchoolIdEdit = MakeEdit(this, "SchoolIdEdit", "0", QRect(140, 64, 200, 32));
    Label2 = MakeLabel(this, "Label2", "中心服务器IP：", 350, 68);
    HostEdit = MakeEdit(this, "HostEdit", "", QRect(476, 64, 200, 32));
    Label1 = MakeLabel(this, "Label1", "教室编号：", 48, 112);
    RoomIdEdit = MakeEdit(this, "RoomIdEdit", "0", QRect(140, 108, 200, 32));
    Label7 = MakeLabel(this, "Label7", "教室IP：", 400, 112);
    RoomIpEdit = MakeEdit(this, "RoomIpEdit", "192.168.", QRect(476, 104, 200, 32));
    Label3 = MakeLabel(this, "Label3", "允许小组屏：", 28, 154);
    HasTeamRbtn = MakeButton<QRadioButton>(this, "HasTeamRbtn", "是", QRect(140, 156, 53, 19));
    NotAllowRbtn = MakeButton<QRadioButton>(this, "NotAllowRbtn", "否", QRect(196, 156, 49, 19));
    HasTeamRbtn->setChecked(true);
    Label4 = MakeLabel(this, "Label4", "视频源地址：", 32, 192);

    VideoGrid = new QTableWidget(kVideoRows, 2, this);
    VideoGrid->setObjectName(QStringLiteral("VideoGrid"));
    VideoGrid->setGeometry(140, 192, 533, 100);
    VideoGrid->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("URL")});
    VideoGrid->setColumnWidth(0, 200);
    VideoGrid->setColumnWidth(1, 200);
    VideoGrid->verticalHeader()->hide();

    Label5 = MakeLabel(this, "Label5", "图标位置(右边距、下边距)：", 10, 308);
    MarginRightEdit = MakeEdit(this, "MarginRightEdit", "0", QRect(208, 304, 77, 32));
    MarginBottomEdit = MakeEdit(this, "MarginBottomEdit", "0", QRect(296, 304, 77, 32));
    // Typing is limited to the sign and the digits; whether the text converts is OK's question.
    for (QLineEdit* edit : {MarginRightEdit, MarginBottomEdit})
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9]*")), edit));

    IsCloudPwdCbox = MakeButton<QCheckBox>(this, "IsCloudPwdCbox", "服务器密码验证", QRect(36, 360, 157, 19));
    AllowHideCbox = MakeButton<QCheckBox>(this, "AllowHideCbox", "允许隐藏桌面图标", QRect(36, 396, 181, 19));
    AllowHideCbox->setChecked(true);

    SssBox = new QGroupBox(QStringLiteral("允许学生截屏"), this);
    SssBox->setObjectName(QStringLiteral("SssBox"));
    SssBox->setGeometry(36, 440, 237, 53);
    RadioButton1 = MakeButton<QRadioButton>(SssBox, "RadioButton1", "不允许截屏", QRect(24, 20, 100, 19));
    AllowScreenRbtn = MakeButton<QRadioButton>(SssBox, "AllowScreenRbtn", "允许截屏", QRect(136, 20, 90, 19));
    RadioButton1->setChecked(true);

    SsvBox = new QGroupBox(QStringLiteral("截屏变更设置"), this);
    SsvBox->setObjectName(QStringLiteral("SsvBox"));
    SsvBox->setGeometry(312, 436, 317, 57);
    AllowChangeRbtn = MakeButton<QRadioButton>(SsvBox, "AllowChangeRbtn", "允许课中变更", QRect(181, 24, 124, 19));
    RadioButton4 = MakeButton<QRadioButton>(SsvBox, "RadioButton4", "不允许课中变更", QRect(29, 24, 140, 19));
    RadioButton4->setChecked(true);

    OkBtn = common::MakePushButton(this, "OkBtn", QStringLiteral("确定"), QRect(260, 526, 100, 32));
    CancelBtn = common::MakePushButton(this, "CancelBtn", QStringLiteral("取消"), QRect(384, 526, 100, 32));

    QWidget* const order[] = {SchoolIdEdit,    HostEdit,         RoomIdEdit,     RoomIpEdit,    HasTeamRbtn,
                              NotAllowRbtn,    VideoGrid,        MarginRightEdit, MarginBottomEdit,
                              IsCloudPwdCbox,  AllowHideCbox,    RadioButton1,   AllowScreenRbtn,
                              RadioButton4,    AllowChangeRbtn,  OkBtn,          CancelBtn};
    for (std::size_t index = 1; index < std::size(order); ++index)
        setTabOrder(order[index - 1], order[index]);

    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClicked(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(common::mrCancel); });
    if (owner)
        move(owner->geometry().center() - rect().center());
}

TSysConfigForm::~TSysConfigForm() {
    if (SysConfigForm == this)
        SysConfigForm = nullptr;
}

void TSysConfigForm::OkBtnClick() {
    if (HostEdit->text().trimmed().isEmpty() || RoomIdEdit->text().trimmed().isEmpty()) {
        ShowDialog(QString::fromUtf8(kRequiredText), common::kDialogTypeError,
                   common::MsgDlgButtons({common::mbOK}), common::mbOK);
        return;
    }
    SysConfig = std::make_unique<TSysConfig>();
    TSysConfig& config = *SysConfig;
    config.host = HostEdit->text().trimmed();
    config.school = StrToInt(SchoolIdEdit->text());
    config.roomId = StrToInt(RoomIdEdit->text());
    config.roomIp = RoomIpEdit->text();
    config.hasTeam = HasTeamRbtn->isChecked();
    config.marginRight = StrToInt(MarginRightEdit->text());
    config.marginBottom = StrToInt(MarginBottomEdit->text());
    config.isCloudPwd = IsCloudPwdCbox->isChecked();
    config.allowHide = AllowHideCbox->isChecked();
    config.screenshotStat = (AllowScreenRbtn->isChecked() ? 2 : 0) + (AllowChangeRbtn->isChecked() ? 1 : 0);
    config.videos.clear();
    for (int row = 0; row < VideoGrid->rowCount(); ++row) {
        const QTableWidgetItem* name = VideoGrid->item(row, 0);
        const QTableWidgetItem* url = VideoGrid->item(row, 1);
        if (name && url && !name->text().isEmpty() && !url->text().isEmpty())
            config.videos.push_back({name->text(), url->text()});
    }
    done(common::mrOk);
}

void TSysConfigForm::OkBtnClicked() {
    // The conversion error is shown as the framework shows an exception; the dialog stays open.
    try {
        OkBtnClick();
    } catch (const std::exception& error) {
        ShowDialog(QString::fromUtf8(error.what()), common::kDialogTypeError, common::MsgDlgButtons({common::mbOK}),
                   common::mbOK);
    }
}

void TSysConfigForm::reject() {
    done(common::mrCancel);
}

void TSysConfigForm::keyPressEvent(QKeyEvent* event) {
    // Esc is no shortcut here: only the buttons and the close box end the dialog.
    QWidget::keyPressEvent(event);
}

}  // namespace room
