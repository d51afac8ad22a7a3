// SPDX-License-Identifier: GPL-3.0-or-later
// Tools > Device > Find: every device of the table in one list, narrowed to
// those whose name holds what is typed ("675", "f88"); Enter takes the one
// selected, the first that matches unless the arrow keys chose another.
#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;

namespace korvex {
struct Device;
}

namespace korvex::ui {

class DeviceFinder : public QDialog {
public:
    explicit DeviceFinder(QWidget* parent = nullptr);

    // The device selected when the dialog was accepted; null otherwise.
    const Device* Chosen() const;

    QLineEdit* Search;
    QListWidget* List;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Narrow(const QString& typed);
};

// Whether the device's name holds `typed` (in any case, spaces around it aside).
bool NameMatches(const char* name, const QString& typed);

} // namespace korvex::ui
