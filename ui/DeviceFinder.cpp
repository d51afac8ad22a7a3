// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceFinder.h"

#include "DeviceTable.h"
#include "Layout.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvex::ui {

bool NameMatches(const char* name, const QString& typed) {
    return QString::fromLatin1(name).contains(typed.trimmed(), Qt::CaseInsensitive);
}

DeviceFinder::DeviceFinder(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DeviceFinder"));
    setWindowTitle(QStringLiteral("Find a device"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setWindowModality(Qt::WindowModal);
    setFont(DesignFont());
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(QStringLiteral("Type part of the device's name:"), this);
    layout->addWidget(prompt);
    Search = new QLineEdit(this);
    Search->setObjectName(QStringLiteral("DeviceSearch"));
    Search->setClearButtonEnabled(true);
    prompt->setBuddy(Search);
    layout->addWidget(Search);
    List = new QListWidget(this);
    List->setObjectName(QStringLiteral("DeviceList"));
    for (const Device& device : kDevices) {
        auto* item = new QListWidgetItem(
            QStringLiteral("%1    (%2)")
                .arg(QString::fromLatin1(device.name), QString::fromLatin1(device.family->name)));
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<qulonglong>(
                                        static_cast<std::size_t>(&device - kDevices))));
        List->addItem(item);
    }
    List->setMinimumHeight(Scaled(240));
    layout->addWidget(List, 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(QDialogButtonBox::Cancel);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(Search, &QLineEdit::textChanged, this, [this](const QString& typed) { Narrow(typed); });
    connect(List, &QListWidget::itemActivated, this, [this] { accept(); });
    connect(List, &QListWidget::currentRowChanged, this,
            [ok](int row) { ok->setEnabled(row >= 0); });
    // The arrow keys move in the list while the typing goes on in the line.
    Search->installEventFilter(this);
    Narrow(QString());
    Search->setFocus(Qt::OtherFocusReason);
}

void DeviceFinder::Narrow(const QString& typed) {
    int first = -1;
    for (int row = 0; row < List->count(); ++row) {
        QListWidgetItem* item = List->item(row);
        const auto index = item->data(Qt::UserRole).toULongLong();
        const bool shown = NameMatches(kDevices[index].name, typed);
        item->setHidden(!shown);
        if (shown && first < 0) {
            first = row;
        }
    }
    List->setCurrentRow(first);
}

bool DeviceFinder::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
            key == Qt::Key_PageDown) {
            QCoreApplication::sendEvent(List, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

const Device* DeviceFinder::Chosen() const {
    const QListWidgetItem* item = List->currentItem();
    if (result() != QDialog::Accepted || item == nullptr || item->isHidden()) {
        return nullptr;
    }
    return &kDevices[item->data(Qt::UserRole).toULongLong()];
}

} // namespace korvex::ui
