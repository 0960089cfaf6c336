#include "Kv/SelectMicForm.h"

#include <QComboBox>
#include <QPushButton>
#include <optional>

#include "Common/ModalResult.h"
#include "platform/audio/Microphones.h"

namespace kv {
namespace {

std::optional<QStringList>& MicNames() {
    static std::optional<QStringList> names;
    return names;
}

}  // namespace

const QStringList& GetMicNames() {
    std::optional<QStringList>& names = MicNames();
    if (!names) {
        names.emplace();
        for (const platform::audio::Microphone& microphone : platform::audio::ListMicrophones()) {
            names->append(QString::fromStdString(microphone.friendly_name));
        }
    }
    return *names;
}

void ForgetMicNames() {
    MicNames().reset();
}

TSelectMicForm::TSelectMicForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMaximizeButtonHint) {
    setObjectName(QStringLiteral("SelectMicForm"));
    setWindowTitle(QStringLiteral("选择麦克风"));
    setFixedSize(400, 131);
    MicsBox = new QComboBox(this);
    MicsBox->setObjectName(QStringLiteral("MicsBox"));
    MicsBox->setGeometry(20, 24, 360, 22);
    OkBtn = new QPushButton(QStringLiteral("确定"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setGeometry(200, 80, 85, 28);
    OkBtn->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(295, 80, 85, 28);
    connect(OkBtn, &QPushButton::clicked, this, [this] { done(common::mrOk); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(common::mrCancel); });
}

int TSelectMicForm::ChooseMic() {
    const QStringList& names = GetMicNames();
    if (names.isEmpty()) {
        return -1;
    }
    if (names.size() == 1) {
        return 0;
    }
    MicsBox->addItems(names);
    MicsBox->setCurrentIndex(0);
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->window()->geometry();
        move(area.center() - rect().center());
    }
    return exec() == common::mrOk ? MicsBox->currentIndex() : -1;
}

}  // namespace kv
