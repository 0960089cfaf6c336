#include "Common/SysConfigForm.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>

#include <algorithm>
#include <set>

#include "Common/FormLook.h"
#include "Common/ModalResult.h"
#include "Common/SysConfig.h"
#include "Common/Utils.h"
#include "platform/displays/Displays.h"

namespace common {

TSysConfigForm* SysConfigForm = nullptr;

namespace {

// As many display devices as the system is ever asked for.
constexpr int kMaxMonitors = 100;

// Row style "listboxitemrightdetail": the row's text at the left, its detail at the right.
class RightDetailDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem plain = option;
        // No focus effect on the rows.
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, plain, index);
        const QString detail = index.data(TSysConfigForm::kDetailRole).toString();
        if (detail.isEmpty()) {
            return;
        }
        painter->save();
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        painter->drawText(option.rect.adjusted(0, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter, detail);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), kRowHeight));
        return size;
    }

  private:
    static constexpr int kRowHeight = 28;
};

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& text, const QRect& bounds) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setGeometry(bounds);
    return box;
}

}  // namespace

TSysConfigForm::TSysConfigForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName("SysConfigForm");
    setWindowTitle(QStringLiteral("配置"));
    setFixedSize(633, 312);

    MonitorBox = new QListWidget(this);
    MonitorBox->setObjectName("MonitorBox");
    MonitorBox->setGeometry(16, 52, 601, 149);
    MonitorBox->setItemDelegate(new RightDetailDelegate(MonitorBox));
    MonitorBox->setSelectionMode(QAbstractItemView::SingleSelection);
    Label1 = new QLabel(QStringLiteral("管理的显示器(不选等于全选)"), this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(16, 24, 321, 17);
    HasTeamBox = MakeCheckBox(this, "HasTeamBox", QStringLiteral("允许小组接入"), QRect(40, 236, 205, 19));
    OkBtn = MakePushButton(this, "OkBtn", QStringLiteral("确定"), QRect(196, 268, 100, 32));
    CancelBtn = MakePushButton(this, "CancelBtn", QStringLiteral("取消"), QRect(332, 268, 100, 32));
    SimpleBox = MakeCheckBox(this, "SimpleBox", QStringLiteral("标准模式：支持课堂互动、投屏等功能"),
                             QRect(16, 212, 281, 19));

    setTabOrder(MonitorBox, SimpleBox);
    setTabOrder(SimpleBox, HasTeamBox);
    setTabOrder(HasTeamBox, OkBtn);
    setTabOrder(OkBtn, CancelBtn);

    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClicked(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Only a change of the box couples the group-access box to it.
    connect(SimpleBox, &QCheckBox::toggled, this, [this] { SimpleBoxChange(); });

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->virtualGeometry();
        move(desktop.center() - QPoint(width() / 2, height() / 2));
    }
    FillMonitorBox();
}

TSysConfigForm::~TSysConfigForm() {
    if (SysConfigForm == this) {
        SysConfigForm = nullptr;
    }
}

void TSysConfigForm::FillMonitorBox() {
    // One row per monitor not seen before; the name is what the settings select displays by.
    std::set<QString> monitor_ids;
    int asked = 0;
    for (const platform::displays::Monitor& monitor : platform::displays::EnumerateMonitors()) {
        if (++asked > kMaxMonitors) {
            break;
        }
        const QString name = QString::fromStdString(monitor.name);
        if (!monitor_ids.insert(name).second) {
            continue;
        }
        auto* row = new QListWidgetItem(name, MonitorBox);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        row->setCheckState(Qt::Unchecked);
        row->setData(kDetailRole, QString::asprintf("L:%d T:%d", monitor.bounds.left, monitor.bounds.top));
    }
}

void TSysConfigForm::SimpleBoxChange() {
    HasTeamBox->setEnabled(SimpleBox->isChecked());
    if (!HasTeamBox->isEnabled()) {
        HasTeamBox->setChecked(false);
    }
}

void TSysConfigForm::OkBtnClick() {
    SysConfig = std::make_unique<TSysConfig>();
    for (int row = 0; row < MonitorBox->count(); ++row) {
        const QListWidgetItem* item = MonitorBox->item(row);
        if (item->checkState() == Qt::Checked) {
            SysConfig->DisplayIds.insert(item->text());
        }
    }
    // Ticked means standard mode.
    SysConfig->IsSimple = !SimpleBox->isChecked();
    SysConfig->HasTeam = HasTeamBox->isChecked();
    SysConfig->SaveToFile(GetAppPath() + SYS_CONFIG_FILE_NAME);
    done(mrOk);
}

void TSysConfigForm::OkBtnClicked() {
    // Nothing may leave through the event loop: a failed write is shown, and the dialog stays open.
    try {
        OkBtnClick();
    } catch (const std::exception& error) {
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(error.what()));
    }
}

void TSysConfigForm::reject() {
    done(mrCancel);
}

void TSysConfigForm::keyPressEvent(QKeyEvent* event) {
    // Esc and Enter are no shortcuts here: only the buttons and the close box end the dialog.
    QWidget::keyPressEvent(event);
}

}  // namespace common
