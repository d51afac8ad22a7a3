// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "Options.h"
#include "Ukorvex.h"
#include "help.h"

#include <QApplication>

// The images live in this static library; register them before any window is built.
static void LoadImages() {
    Q_INIT_RESOURCE(resources);
}

namespace korvex::ui {

void CreateForms(UserDialogs& dialogs) {
    LoadImages();
    Form1 = new TForm1(dialogs);
    Form3 = new TForm3();
    Form3->KeepAbove(Form1);
    Form2 = new TForm2();
    Form2->KeepAbove(Form1);
}

void DestroyForms() {
    delete Form2;
    Form2 = nullptr;
    delete Form3;
    Form3 = nullptr;
    delete Form1;
    Form1 = nullptr;
}

int RunApplication(UserDialogs& dialogs, const std::function<void()>& started,
                   const std::function<void()>& ending) {
    QApplication::setQuitOnLastWindowClosed(false); // Form1's closing ends the application
    CreateForms(dialogs);
    Form1->show();
    if (started) {
        started();
    }
    const int result = QApplication::exec();
    if (ending) {
        ending();
    }
    DestroyForms();
    return result;
}

} // namespace korvex::ui
