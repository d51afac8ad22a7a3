// SPDX-License-Identifier: GPL-3.0-or-later
#include "Ukorvex.h"

#include "CommandRun.h"
#include "DeviceOperations.h"
#include "FocusFrame.h"
#include "Gauge.h"
#include "Layout.h"
#include "OpenCommand.h"
#include "Options.h"
#include "PaletteColours.h"
#include "PortCommands.h"
#include "PortLines.h"
#include "PortRegisters.h"
#include "ProgramCommand.h"
#include "StatusTexts.h"
#include "Wiring.h"
#include "help.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>

namespace korvex::ui {

TForm1* Form1 = nullptr;

namespace {

constexpr int kClientWidth = 538;
constexpr int kClientHeight = 309;
constexpr int kStatusBarHeight = 21;

QString FromText(const std::string& text) {
    return QString::fromLocal8Bit(text);
}

// The title label answers a double-click.
class DoubleClickLabel : public QLabel {
public:
    DoubleClickLabel(const QString& text, QWidget* parent, std::function<void()> onDoubleClick)
        : QLabel(text, parent), onDoubleClick_(std::move(onDoubleClick)) {}

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        event->accept();
        onDoubleClick_();
    }

private:
    std::function<void()> onDoubleClick_;
};

QFrame* MakeBevel(QWidget* parent, const char* name, QFrame::Shape shape, QFrame::Shadow shadow,
                  int x, int y, int w, int h) {
    auto* bevel = new QFrame(parent);
    bevel->setObjectName(QString::fromLatin1(name));
    bevel->setFrameShape(shape);
    bevel->setFrameShadow(shadow);
    Place(bevel, x, y, w, h);
    return bevel;
}

// A line along the bottom edge of its rectangle.
QFrame* MakeBottomLine(QWidget* parent, const char* name, QFrame::Shadow shadow, int x, int y,
                       int w, int h) {
    auto* holder = new QFrame(parent);
    holder->setObjectName(QString::fromLatin1(name));
    Place(holder, x, y, w, h);
    auto* line = new QFrame(holder);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(shadow);
    line->setGeometry(0, holder->height() - 2, holder->width(), 2);
    return holder;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int x, int y) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(Scaled(x), Scaled(y));
    label->adjustSize();
    return label;
}

} // namespace

TForm1::TForm1(UserDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), state_(std::make_unique<ProgrammerState>()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Korvex"));
    setWindowIcon(QIcon(QStringLiteral(":/korvex/korvex.xpm")));
    // Single fixed border: system menu and minimise only.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setFont(DesignFont());
    BuildMenu();
    BuildControls();
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
    adjustSize();
    setFixedSize(Scaled(kClientWidth), Scaled(kClientHeight) + menuBar()->sizeHint().height());
    CentreOnScreen(this);
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::BuildMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    Open1 = file->addAction(QStringLiteral(" &Open"), QKeySequence(Qt::CTRL | Qt::Key_O), this,
                            [this] { Open1Click(); });
    file->addSeparator();
    Exit1 = file->addAction(QStringLiteral("&Exit"), this, [this] { Exit1Click(); });

    QMenu* run = menuBar()->addMenu(QStringLiteral("&Run"));
    run->setObjectName(QStringLiteral("Run1"));
    Program1 = run->addAction(QStringLiteral("&Program"), QKeySequence(Qt::CTRL | Qt::Key_P), this,
                              [this] { SpeedButton1Click(); });
    Program1->setEnabled(false);
    Erase1 = run->addAction(QStringLiteral("&Erase"), QKeySequence(Qt::CTRL | Qt::Key_E), this,
                            [this] { SpeedButton3Click(); });
    Reset1 = run->addAction(QStringLiteral("Re&set"), QKeySequence(Qt::CTRL | Qt::Key_S), this,
                            [this] { SpeedButton5Click(); });

    Options1 = menuBar()->addAction(QStringLiteral("&Options"));
    connect(Options1, &QAction::triggered, this, [this] { Options1Click(); });

    BuildToolsMenu();

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    About1 = help->addAction(QStringLiteral("&About"), this, [this] { Ab1Click(); });

    const std::pair<QAction*, const char*> names[] = {
        {Open1, "Open1"},   {Exit1, "Exit1"},       {Program1, "Program1"}, {Erase1, "Erase1"},
        {Reset1, "Reset1"}, {Options1, "Options1"}, {About1, "Ab1"}};
    for (const auto& [action, name] : names) {
        action->setObjectName(QString::fromLatin1(name));
        // Shortcuts work from anywhere in the window, the menu closed.
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
}

QToolButton* TForm1::MakeToolButton(const char* name, int x, const char* hint, const char* glyph) {
    auto* button = new FramedToolButton(centralWidget());
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromLatin1(hint));
    button->setAutoRaise(true);
    FollowPaletteGlyph(button, QStringLiteral(":/korvex/") + QString::fromLatin1(glyph));
    button->setIconSize(QSize(Scaled(16), Scaled(16)));
    Place(button, x, 8, 23, 22);
    return button;
}

void TForm1::BuildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    setCentralWidget(client);
    client->setFixedSize(Scaled(kClientWidth), Scaled(kClientHeight - kStatusBarHeight));

    SpeedButton1 = MakeToolButton("SpeedButton1", 0, "Open file", "open.xpm");
    SpeedButton1->setIconSize(QSize(Scaled(14), Scaled(14)));
    SpeedButton2 = MakeToolButton("SpeedButton2", 32, "Erase + Program + Verify", "program.xpm");
    SpeedButton2->setEnabled(false);
    SpeedButton3 = MakeToolButton("SpeedButton3", 56, "Erase only", "erase.xpm");
    SpeedButton5 = MakeToolButton("SpeedButton5", 80, "Reset CPU", "reset.xpm");
    SpeedButton6 = MakeToolButton("SpeedButton6", 120, "About product", "about.xpm");
    SpeedButton4 = MakeToolButton("SpeedButton4", 144, "Exit", "exit.xpm");
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { Open1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });

    Label4 = new DoubleClickLabel(QStringLiteral("PIC16F877 In-Circuit Serial Programming"), client,
                                  [this] { Label4DblClick(); });
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFont(DesignFont(17, true));
    FollowPalette(Label4, TitleBlue); // the design's blue, lighter on a dark background
    Place(Label4, 184, 8, 345, 20);
    FitTextToWidth(Label4);

    Bevel1 = MakeBottomLine(client, "Bevel1", QFrame::Sunken, 0, -7, 681, 7);
    Bevel3 = MakeBottomLine(client, "Bevel3", QFrame::Raised, 0, -8, 529, 9);
    Bevel2 = MakeBottomLine(client, "Bevel2", QFrame::Sunken, 0, 34, 529, 7);
    Bevel6 = MakeBevel(client, "Bevel6", QFrame::Box, QFrame::Sunken, 8, 56, 201, 50);
    Label2 = MakeLabel(client, "Label2", "Program data", 16, 72);
    Edit1 = new QLineEdit(client);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Place(Edit1, 104, 64, 49, 24);
    Label3 = MakeLabel(client, "Label3", "Words", 160, 72);
    Bevel5 = MakeBevel(client, "Bevel5", QFrame::Box, QFrame::Sunken, 376, 56, 113, 113);
    Image1 = new QLabel(client);
    Image1->setObjectName(QStringLiteral("Image1"));
    Place(Image1, 384, 64, 105, 105);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop); // unscaled, from the top-left corner
    Image1->setPixmap(DesignPicture());
    Label1 = MakeLabel(client, "Label1", "Programming", 224, 192);
    Bevel4 = MakeBevel(client, "Bevel4", QFrame::Box, QFrame::Sunken, 48, 216, 441, 49);
    Gau1 = new Gauge(client);
    Gau1->setObjectName(QStringLiteral("Gau1"));
    Place(Gau1, 56, 224, 425, 33);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(Scaled(kStatusBarHeight));
    setStatusBar(StatusBar1);
    StatusPanel0 = new QLabel(StatusBar1);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel0->setFixedWidth(Scaled(200));
    StatusPanel0->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusBar1->addWidget(StatusPanel0);
    StatusBar1->addWidget(StatusPanel1, 1); // the last panel runs on to the right edge
}

void TForm1::SetStatusPanels(const std::string& panel0, const std::string& panel1) {
    StatusPanel0->setText(FromText(panel0));
    StatusPanel1->setText(FromText(panel1));
}

void TForm1::FormCreate() {
    StoreOptions(*state_, PortChoice::Lpt1, kStartDelay);
    PortOut(wiring::kLpt1Base + wiring::kControlOffset, wiring::kDataLineLow);
    SetStatusPanels(PortStatusText(state_->PortNumber, state_->PortBase),
                    DelayStatusText(state_->Delay));
}

void TForm1::FormClose() {
    ShutDownLines(*state_);
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (run_ != nullptr && run_->Handling()) {
        // Asked while a command runs: refused without a word, the command goes
        // on, and the close is offered again when it ends.
        closeAsked_ = true;
        event->ignore();
        return;
    }
    if (!closed_) {
        closed_ = true;
        FormClose();
        // The window may close while a command waits in a message box: whatever
        // that command still does must not undo the shut-down state of the lines.
        InstallPortBackend(nullptr);
        if (Form2 != nullptr) {
            Form2->hide();
        }
        if (Form3 != nullptr) {
            Form3->hide();
        }
    }
    event->accept();
    QCoreApplication::quit();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const QAction* action : actions()) {
            if (action->shortcut() == pressed) {
                event->ignore(); // not the widget's to take
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::Notify() {
    if (activity_) {
        activity_();
    }
}

void TForm1::RunCommand(const std::function<void()>& command) {
    if (run_ != nullptr) {
        command(); // a part of the command already running
        return;
    }
    {
        CommandRun run;
        run_ = &run;
        command();
        run_ = nullptr;
    }
    Notify();
    if (closeAsked_ && !closed_) {
        closeAsked_ = false;
        if (dialogs_.Ask(this,
                         QStringLiteral("Korvex was not closed while the command ran. "
                                        "Close it now?"),
                         QStringLiteral("&Yes"), QStringLiteral("&No"), true)) {
            close();
        }
    }
}

void TForm1::Open1Click() {
    OpenHexFile(*state_, *this);
    if (choice_ != DeviceChoice::AsDesigned) {
        SetGauge(0); // a new file: the last job's progress is not this one's
    }
    Notify();
}

void TForm1::SpeedButton1Click() {
    RunCommand([this] {
        if (choice_ != DeviceChoice::AsDesigned) {
            ProgramForDevice();
            return;
        }
        ProgrammingRun run(*state_, *this);
        run.SpeedButton1Click();
        if (run.Outcome() == RunOutcome::VerifyFailed) {
            NoteCell(CellFailure{run.FailedAddress(), false});
        } else if (run.Outcome() == RunOutcome::Completed) {
            NoteCell(std::nullopt);
            programmed_ = lastFile_;
        }
    });
}

void TForm1::SpeedButton3Click() {
    RunCommand([this] {
        if (choice_ == DeviceChoice::AsDesigned) {
            EraseCommand(*state_, *this);
        } else {
            EraseForDevice();
        }
    });
}

void TForm1::SpeedButton5Click() {
    RunCommand([this] { ResetCommand(*state_, *this); });
}

void TForm1::RememberFocus() {
    focusBeforeDialog_ = focusWidget();
}

void TForm1::ReturnFromDialog() {
    setEnabled(true);
    activateWindow();
    // Nothing had the focus: the window itself takes it, so that no control
    // holds it unseen (Space would press it).
    QWidget* had = focusBeforeDialog_ != nullptr ? focusBeforeDialog_.data() : this;
    had->setFocus(Qt::OtherFocusReason);
}

void TForm1::Options1Click() {
    RememberFocus();
    setEnabled(false);
    Form2->ShowModeless();
}

void TForm1::SpeedButton6Click() {
    RememberFocus();
    Form3->ShowModeless();
    setEnabled(false);
}

void TForm1::Ab1Click() {
    RememberFocus();
    setEnabled(false);
    Form3->ShowModeless();
}

void TForm1::Exit1Click() {
    close();
}

void TForm1::SpeedButton4Click() {
    close();
}

void TForm1::Label4DblClick() {
    ShowMessage(kProgrammerMessage);
}

std::optional<std::string> TForm1::ChooseFile() {
    const auto chosen = dialogs_.ChooseHexFile(this, lastFile_);
    if (!chosen) {
        return std::nullopt;
    }
    lastFile_ = *chosen;
    return chosen->toLocal8Bit().toStdString();
}

void TForm1::SetCaption(const std::string& text) {
    caption_ = text;
    ShowCaption();
}

void TForm1::ShowCaption() {
    const QString device = ChoiceName(choice_, named_, detected_);
    setWindowTitle(device.isEmpty() ? FromText(caption_)
                                    : FromText(caption_) + QStringLiteral(" - ") + device);
}

void TForm1::SetWordCount(const std::string& text) {
    Edit1->setText(FromText(text));
}

void TForm1::EnableProgram() {
    SpeedButton2->setEnabled(true);
    Program1->setEnabled(true);
    Verify1->setEnabled(true);
}

PortChoice TForm1::OptionsPort() {
    if (Form2 == nullptr) {
        return PortChoice::Neither; // the values already in the state stand
    }
    if (Form2->RadioButton1->isChecked()) {
        return PortChoice::Lpt1;
    }
    return Form2->RadioButton2->isChecked() ? PortChoice::Lpt2 : PortChoice::Neither;
}

int32_t TForm1::OptionsDelay() {
    return Form2 != nullptr ? Form2->SpinEdit1->value() : kStartDelay;
}

void TForm1::SetStatusPanel0(const std::string& text) {
    StatusPanel0->setText(FromText(text));
    StatusPanel0->repaint(); // no event loop runs during a command
}

void TForm1::SetGauge(int32_t percent) {
    const int before = Gau1->Progress();
    Gau1->SetProgress(percent);
    if (Gau1->Progress() != before) {
        Notify();
    }
}

// Once the window has closed, a command still under way shows nothing more.
// Before a box, what the command drew is on the screen.
void TForm1::ShowMessage(const std::string& text) {
    if (!closed_) {
        if (run_ != nullptr) {
            run_->HandleEvents();
        }
        if (beforeBox_) {
            beforeBox_();
        }
        dialogs_.Message(this, FromText(text));
    }
}

void TForm1::ShowError(const std::string& text) {
    if (!closed_) {
        if (run_ != nullptr) {
            run_->HandleEvents();
        }
        if (beforeBox_) {
            beforeBox_();
        }
        dialogs_.Error(this, FromText(text));
    }
}

} // namespace korvex::ui
