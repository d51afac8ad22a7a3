// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimMonitor.h"

#include "ChipMenu.h"
#include "FaultBanner.h"

#include "Configuration.h"
#include "DeviceTable.h"
#include "PaletteColours.h"

#include <QCursor>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace korvex::simapp {

namespace {

using Chip = sim::SimulatedChip;

QString Hex(unsigned value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

const char* ModeName(sim::TargetMode mode) {
    switch (mode) {
    case sim::TargetMode::Reset:
        return "held in reset";
    case sim::TargetMode::Running:
        return "running";
    case sim::TargetMode::Programming:
        return "programming mode";
    }
    return "";
}

const char* CommandName(const sim::IcspWire& chip, uint8_t code) {
    const sim::IcspCommand* command = sim::FindCommand(chip.Commands(), code);
    return command != nullptr ? command->name : "(unknown)";
}

QPlainTextEdit* MonoText(QWidget* parent, const char* name) {
    auto* text = new QPlainTextEdit(parent);
    text->setObjectName(QString::fromLatin1(name));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return text;
}

} // namespace

QString LinesText(const Chip& chip) {
    const auto onOff = [](bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); };
    return QStringLiteral("Supply (run line): %1   Programming voltage: %2   Clock: %3   Data: %4\n"
                          "Mode: %5   Address counter: %6H")
        .arg(onOff(chip.Supply()), onOff(chip.ProgrammingVoltage()),
             chip.Clock() ? QStringLiteral("high") : QStringLiteral("low"),
             chip.DataLine() ? QStringLiteral("high") : QStringLiteral("low"),
             QString::fromLatin1(ModeName(chip.Mode())), Hex(chip.Counter(), 4));
}

namespace {

QString CalibrationText(const Chip& chip) {
    // The factory's cells: the OSCCAL word and band-gap bits an erase takes,
    // the calibration words it spares.
    QString text;
    const sim::ChipFamily& family = chip.Family();
    if (const auto osccal = chip.Osccal()) {
        text += QStringLiteral("Calibration: OSCCAL %1H at %2H, band-gap bits %3\n")
                    .arg(Hex(*osccal, 4), Hex(chip.ProgramWords() - 1U, 4),
                         QString::fromStdString(
                             BitsOf(chip.Word(chip.ConfigWordAddress()), family.bandgapBits)));
    }
    for (unsigned i = 0; i < chip.CalibrationWords(); ++i) {
        const auto address =
            static_cast<uint16_t>(chip.ConfigWordAddress() + family.configWords + i);
        text += QStringLiteral("Calibration word %1H: %2H\n")
                    .arg(Hex(address, 4), Hex(chip.Word(address), 4));
    }
    return text;
}

} // namespace

QString ConfigurationText(const Chip& chip) {
    // At 2000H or 8000H, as the chip's family has its configuration space.
    const uint16_t base = chip.ConfigBase();
    QString text =
        QStringLiteral("ID locations: %1 %2 %3 %4   Device ID: %5H")
            .arg(Hex(chip.Word(base), 4), Hex(chip.Word(base + 1), 4), Hex(chip.Word(base + 2), 4),
                 Hex(chip.Word(base + 3), 4), Hex(chip.Word(chip.DeviceIdAddress()), 4));
    if (chip.RevisionAddress() != 0) {
        text +=
            QStringLiteral("   Revision ID: %1H").arg(Hex(chip.Word(chip.RevisionAddress()), 4));
    }
    text += QLatin1Char('\n');
    std::vector<uint16_t> words;
    QString shown;
    for (uint16_t i = 0; i < chip.Family().configWords; ++i) {
        words.push_back(chip.Word(static_cast<uint16_t>(chip.ConfigWordAddress() + i)));
        shown +=
            (i == 0 ? QString() : QStringLiteral(" ")) + Hex(words.back(), 4) + QLatin1Char('H');
    }
    text += (words.size() == 1 ? QStringLiteral("Configuration word: %1\n")
                               : QStringLiteral("Configuration words: %1\n"))
                .arg(shown);
    // Spelled out as the programmer reads the device's configuration words.
    if (const Device* device = FindDevice(chip.Sheet().name)) {
        for (const ConfigField& field : DescribeConfiguration(*device, words)) {
            text +=
                QStringLiteral("  %1: %2\n")
                    .arg(QString::fromStdString(field.name), QString::fromStdString(field.setting));
        }
    }
    return text + CalibrationText(chip);
}

QString ProgramMemoryText(const Chip& chip) {
    // Eight words to a row; a row holding anything but blank words is marked "*".
    QString text;
    for (unsigned row = 0; row < chip.ProgramWords(); row += 8) {
        QString words;
        bool used = false;
        for (unsigned a = row; a < row + 8; ++a) {
            const uint16_t w = chip.Word(static_cast<uint16_t>(a));
            used = used || w != Chip::kBlankWord;
            words += QLatin1Char(' ') + Hex(w, 4);
        }
        text += (used ? QStringLiteral("* ") : QStringLiteral("  ")) + Hex(row, 4) +
                QLatin1Char(':') + words + QLatin1Char('\n');
    }
    return text;
}

QString EepromText(const Chip& chip) {
    QString text;
    for (int row = 0; row < chip.EepromBytes(); row += 16) {
        text += Hex(static_cast<unsigned>(row), 2) + QLatin1Char(':');
        for (int a = row; a < row + 16; ++a) {
            text += QLatin1Char(' ') + Hex(chip.EepromByte(static_cast<uint8_t>(a)), 2);
        }
        text += QLatin1Char('\n');
    }
    return text;
}

QString CommandLogSummary(const Chip& chip) {
    return QStringLiteral("%1 commands decoded; faults: %2 cut short, %3 clocks outside "
                          "programming mode, %4 unknown commands")
        .arg(chip.CommandsDecoded())
        .arg(chip.Faults().cutShort)
        .arg(chip.Faults().clocksOutsideMode)
        .arg(chip.Faults().unknownCommands);
}

QString CommandLogText(const Chip& chip, std::size_t latest) {
    const auto& log = chip.Log();
    const std::size_t first = log.size() > latest ? log.size() - latest : 0;
    QString text;
    for (std::size_t i = first; i < log.size(); ++i) {
        const sim::DecodedCommand& c = log[i];
        text += QStringLiteral("%1H %2 at %3H")
                    .arg(Hex(c.code, 2), QString::fromLatin1(CommandName(chip, c.code)),
                         Hex(c.counter, 4));
        if (c.hasData) {
            text += QStringLiteral(" data %1H").arg(Hex(c.data, 4));
        }
        text += QLatin1Char('\n');
    }
    return text;
}

std::vector<CellState> ProgramCells(const Chip& chip) {
    // The classic mid-range's 8K words at least, its smaller parts' missing
    // memory drawn as such; a larger part's whole memory.
    constexpr std::size_t kClassicWords = 0x2000;
    std::vector<CellState> cells(std::max<std::size_t>(kClassicWords, chip.ProgramWords()),
                                 CellState::NoMemory);
    const Chip::WriteMark last = chip.LastWrite();
    // Once the run has left programming mode nothing is being written.
    const bool writing = last.any && chip.Mode() == sim::TargetMode::Programming;
    for (uint16_t a = 0; a < chip.ProgramWords(); ++a) {
        CellState& cell = cells[a];
        cell = CellState::Blank;
        if (chip.WriteFailed(a)) {
            cell = CellState::Failed;
        } else if (writing && !last.eeprom && last.address == a) {
            cell = CellState::Writing;
        } else if (chip.Word(a) != Chip::kBlankWord) {
            cell = CellState::Programmed;
        }
    }
    return cells;
}

std::vector<CellState> EepromCells(const Chip& chip) {
    std::vector<CellState> cells(Chip::kMostEepromBytes, CellState::NoMemory);
    const Chip::WriteMark last = chip.LastWrite();
    const bool writing = last.any && chip.Mode() == sim::TargetMode::Programming;
    for (int a = 0; a < chip.EepromBytes(); ++a) {
        const auto address = static_cast<uint8_t>(a);
        CellState& cell = cells[address];
        cell = CellState::Blank;
        if (chip.EepromWriteFailed(address)) {
            cell = CellState::Failed;
        } else if (writing && last.eeprom && last.address == address) {
            cell = CellState::Writing;
        } else if (chip.EepromByte(address) != Chip::kBlankByte) {
            cell = CellState::Programmed;
        }
    }
    return cells;
}

namespace {

// The word the latest load for the cell sent, from the log of decoded commands.
std::optional<uint16_t> LoadedFor(const Chip& chip, bool eeprom, int index) {
    const auto& log = chip.Log();
    for (auto c = log.rbegin(); c != log.rend(); ++c) {
        const sim::IcspCommand* command = sim::FindCommand(chip.Commands(), c->code);
        if (command == nullptr || !c->hasData) {
            continue;
        }
        const sim::Action wanted = eeprom ? sim::Action::LoadData : sim::Action::LoadProgram;
        const int at = eeprom ? (c->counter & 0xFF) : c->counter;
        if (command->action == wanted && at == index) {
            return eeprom ? static_cast<uint16_t>(c->data & 0xFF) : c->data;
        }
    }
    return std::nullopt;
}

} // namespace

QString CellText(const Chip& chip, bool eeprom, int index) {
    const int digits = eeprom ? 2 : 4;
    const unsigned value = eeprom ? chip.EepromByte(static_cast<uint8_t>(index))
                                  : chip.Word(static_cast<uint16_t>(index));
    QString text =
        (eeprom ? QStringLiteral("Data EEPROM %1H: ") : QStringLiteral("Program memory %1H: "))
            .arg(Hex(static_cast<unsigned>(index), digits));
    const bool failed = eeprom ? chip.EepromWriteFailed(static_cast<uint8_t>(index))
                               : chip.WriteFailed(static_cast<uint16_t>(index));
    if (!failed) {
        return text + Hex(value, digits) + QLatin1Char('H');
    }
    text += QStringLiteral("write failed: ");
    if (const auto wrote = LoadedFor(chip, eeprom, index)) {
        text += QStringLiteral("wrote %1H, ").arg(Hex(*wrote, digits));
    }
    return text + QStringLiteral("read %1H").arg(Hex(value, digits));
}

namespace {
QLabel* Heading(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}
} // namespace

SimMonitor::SimMonitor(Chip& chip, sim::SimulatedAdapter& adapter, QWidget* parent)
    : QWidget(parent), chip_(chip), adapter_(adapter) {
    setObjectName(QStringLiteral("SimMonitor"));
    setWindowTitle(QStringLiteral("Simulated PIC16F877"));
    // Everything in a scroll area, so that the window can be as small as the room
    // beside the main window; it scrolls down, never sideways: the content reflows.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QMenuBar(this);
    ChipMenu = MakeChipMenu(this, adapter_, chip_, [this](const sim::FaultSet& faults) {
        faults_ = faults;
        Refresh();
    });
    bar->addMenu(ChipMenu);
    outer->setMenuBar(bar);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("MonitorScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll_);
    auto* content = new QWidget(scroll_);
    scroll_->setWidget(content);

    auto* layout = new QVBoxLayout(content);
    FaultBanner = new QLabel(content);
    FaultBanner->setObjectName(QStringLiteral("FaultBanner"));
    FaultBanner->setWordWrap(true);
    FaultBanner->setMargin(4);
    FaultBanner->setAutoFillBackground(true);
    FaultBanner->hide();
    layout->addWidget(FaultBanner);
    Lines = new QLabel(content);
    Lines->setObjectName(QStringLiteral("Lines"));
    Lines->setWordWrap(true);
    Lines->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(Lines);

    // 8192 words as 128 columns of 64 rows (a larger memory has more rows, and
    // scrolls); 256 bytes as 16 x 16, as tall.
    ProgramMap = new MemoryMapView(128, 64, 3, content);
    ProgramMap->setObjectName(QStringLiteral("ProgramMap"));
    ProgramMap->hovered = [this](int index) { ShowHovered(false, index); };
    ProgramMapScroll = new QScrollArea(content);
    ProgramMapScroll->setObjectName(QStringLiteral("ProgramMapScroll"));
    ProgramMapScroll->setFrameShape(QFrame::NoFrame);
    ProgramMapScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ProgramMapScroll->setWidget(ProgramMap);
    EepromMap = new MemoryMapView(16, 16, 12, content);
    EepromMap->setObjectName(QStringLiteral("EepromMap"));
    EepromMap->hovered = [this](int index) { ShowHovered(true, index); };
    maps_ = new QBoxLayout(QBoxLayout::LeftToRight);
    for (const auto& [heading, map] :
         {std::pair{"Program memory", static_cast<QWidget*>(ProgramMapScroll)},
          std::pair{"Data EEPROM", static_cast<QWidget*>(EepromMap)}}) {
        auto* column = new QVBoxLayout;
        column->addWidget(Heading(heading, content));
        column->addWidget(map, 0, Qt::AlignTop | Qt::AlignLeft);
        column->addStretch(1); // heading and map at the top, side by side or not
        maps_->addLayout(column);
    }
    maps_->addStretch(1);
    layout->addLayout(maps_);
    Hovered = new QLabel(QStringLiteral("Point at a cell to see its address and value."), content);
    Hovered->setObjectName(QStringLiteral("Hovered"));
    Hovered->setWordWrap(true);
    layout->addWidget(Hovered);

    Tabs = new QTabWidget(content);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    auto* logPage = new QWidget(Tabs);
    auto* logLayout = new QVBoxLayout(logPage);
    logLayout->setContentsMargins(0, 0, 0, 0);
    CommandLog = MonoText(logPage, "CommandLog");
    LogSummary = new QLabel(logPage);
    LogSummary->setObjectName(QStringLiteral("LogSummary"));
    LogSummary->setWordWrap(true);
    logLayout->addWidget(CommandLog, 1);
    logLayout->addWidget(LogSummary);
    ProgramMemory = MonoText(Tabs, "ProgramMemory");
    Eeprom = MonoText(Tabs, "Eeprom");
    // The ID locations, the device ID and the configuration word spelled out.
    auto* configurationPage = new QScrollArea(Tabs);
    configurationPage->setObjectName(QStringLiteral("ConfigurationPage"));
    configurationPage->setWidgetResizable(true);
    configurationPage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Configuration = new QLabel(configurationPage);
    Configuration->setObjectName(QStringLiteral("Configuration"));
    Configuration->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    Configuration->setWordWrap(true);
    Configuration->setMargin(4);
    configurationPage->setWidget(Configuration);
    Tabs->addTab(logPage, QStringLiteral("Latest commands"));
    Tabs->addTab(ProgramMemory, QStringLiteral("Program memory"));
    Tabs->addTab(Eeprom, QStringLiteral("Data EEPROM"));
    Tabs->addTab(configurationPage, QStringLiteral("Configuration"));
    Tabs->setMinimumHeight(150);
    layout->addWidget(Tabs, 1);

    pending_.setSingleShot(true);
    connect(&pending_, &QTimer::timeout, this, [this] { Refresh(); });
    chip_.SetChangeListener([this] { RequestRefresh(); });
    Refresh();
    resize(PreferredSize());
}

QSize SimMonitor::PreferredSize() const {
    // The content at its widest cells, with the tabs showing a dozen lines.
    const QWidget* content = scroll_->widget();
    const QMargins margins = content->layout()->contentsMargins();
    const int maps = ProgramMapScroll->sizeHint().width() + 12 + EepromMap->sizeHint().width();
    const int width = std::max(620, maps + margins.left() + margins.right() +
                                        scroll_->verticalScrollBar()->sizeHint().width());
    const int tabs = Tabs->tabBar()->sizeHint().height() +
                     12 * QFontMetrics(CommandLog->font()).lineSpacing() +
                     2 * LogSummary->fontMetrics().lineSpacing() + 16;
    const int height = content->layout()->sizeHint().height() - Tabs->sizeHint().height() + tabs;
    const auto* bar = layout()->menuBar();
    return {width, height + (bar != nullptr ? bar->sizeHint().height() : 0)};
}

SimMonitor::~SimMonitor() {
    chip_.SetChangeListener(nullptr);
}

void SimMonitor::RequestRefresh() {
    const auto since = std::chrono::steady_clock::now() - lastRefresh_;
    if (since >= kShortestRedraw) {
        Refresh();
    } else if (!pending_.isActive()) {
        // Fires once an event loop runs: after the command, or in its message box.
        pending_.start(
            std::chrono::duration_cast<std::chrono::milliseconds>(kShortestRedraw - since));
    }
}

void SimMonitor::Refresh() {
    pending_.stop();
    setWindowTitle(QStringLiteral("Simulated ") + QString::fromLatin1(chip_.Sheet().name));
    lastRefresh_ = std::chrono::steady_clock::now();
    const QString faults = FaultsText(faults_, chip_);
    FaultBanner->setText(faults);
    FaultBanner->setVisible(!faults.isEmpty());
    Lines->setText(LinesText(chip_) +
                   QStringLiteral("\n%4 adapter at port %1H: data %2H, control %3H")
                       .arg(Hex(adapter_.Base(), 3), Hex(adapter_.DataRegister(), 2),
                            Hex(adapter_.ControlRegister(), 2),
                            QString::fromStdString(adapter_.Wiring().name)));
    Configuration->setText(ConfigurationText(chip_));
    const int rows = ProgramMap->Rows();
    ProgramMap->Show(ProgramCells(chip_));
    if (ProgramMap->Rows() != rows) {
        FitProgramMap();
    }
    KeepWritingInView();
    EepromMap->Show(EepromCells(chip_));
    const int scroll = ProgramMemory->verticalScrollBar()->value();
    ProgramMemory->setPlainText(ProgramMemoryText(chip_));
    ProgramMemory->verticalScrollBar()->setValue(scroll);
    Eeprom->setPlainText(EepromText(chip_));
    CommandLog->setPlainText(CommandLogText(chip_, 200));
    LogSummary->setText(CommandLogSummary(chip_));
    CommandLog->moveCursor(QTextCursor::End); // the newest command in view
    CommandLog->verticalScrollBar()->setValue(CommandLog->verticalScrollBar()->maximum());
    if (isVisible()) {
        repaint();
    }
}

void SimMonitor::FitProgramMap() {
    // As many rows as there are, up to kRowsInView; beyond, the map scrolls.
    const int cell = ProgramMap->CellPixels();
    const QSize whole = ProgramMap->sizeHint();
    ProgramMap->resize(whole);
    const bool scrolls = ProgramMap->Rows() > kRowsInView;
    const int bar = scrolls ? ProgramMapScroll->verticalScrollBar()->sizeHint().width() : 0;
    const int height =
        scrolls ? MemoryMapView::SizeFor(ProgramMap->Columns(), kRowsInView, cell).height()
                : whole.height();
    ProgramMapScroll->setFixedSize(whole.width() + bar, height);
}

void SimMonitor::KeepWritingInView() {
    if (ProgramMap->Rows() <= kRowsInView) {
        return;
    }
    for (int i = 0; i < ProgramMap->Cells(); ++i) {
        if (ProgramMap->State(i) == CellState::Writing) {
            const QRect cell = ProgramMap->CellRect(i);
            ProgramMapScroll->ensureVisible(cell.center().x(), cell.center().y(), 0,
                                            4 * ProgramMap->CellPixels());
            return;
        }
    }
}

void SimMonitor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The viewport's own width is not laid out yet at the first resize; and the
    // room is kept for a vertical scroll bar, which may come and go.
    Reflow(event->size().width() - scroll_->verticalScrollBar()->sizeHint().width());
}

bool SimMonitor::MapsStacked() const {
    return maps_->direction() == QBoxLayout::TopToBottom;
}

void SimMonitor::Reflow(int width) {
    const QMargins margins = scroll_->widget()->layout()->contentsMargins();
    const int room = width - margins.left() - margins.right();
    const int spacing = maps_->spacing() > 0 ? maps_->spacing() : 6;
    // A program map that scrolls has its scroll bar beside it.
    const int bar = ProgramMap->Rows() > kRowsInView
                        ? ProgramMapScroll->verticalScrollBar()->sizeHint().width()
                        : 0;
    // Side by side at the largest cells that fit, the program map's first; when
    // even 2-pixel words beside 6-pixel bytes do not fit, one above the other.
    int program = 3;
    int eeprom = 12;
    const auto fits = [&] {
        return MemoryMapView::SizeFor(128, 64, program).width() + bar + spacing +
                   MemoryMapView::SizeFor(16, 16, eeprom).width() <=
               room;
    };
    while (!fits() && eeprom > 6) {
        --eeprom;
    }
    while (!fits() && program > 2) {
        --program;
        eeprom = 12;
        while (!fits() && eeprom > 6) {
            --eeprom;
        }
    }
    if (fits()) {
        maps_->setDirection(QBoxLayout::LeftToRight);
    } else {
        maps_->setDirection(QBoxLayout::TopToBottom);
        const int cells = room - MemoryMapView::SizeFor(0, 0, 0).width();
        program = std::clamp((cells - bar) / 128, 1, 3);
        eeprom = std::clamp(cells / 16, 1, 12);
    }
    ProgramMap->SetCellPixels(program);
    EepromMap->SetCellPixels(eeprom);
    FitProgramMap();
    // The lines as tall as their longest text wraps to at this width: a
    // change of mode or of a line's level never moves what is below them.
    const QString longest =
        QStringLiteral("Supply (run line): off   Programming voltage: off   Clock: high   Data: "
                       "high\nMode: programming mode   Address counter: 0000H\n%1 adapter at "
                       "port 000H: data 00H, control 00H")
            .arg(QString::fromStdString(adapter_.Wiring().name));
    const QRect wrapped = Lines->fontMetrics().boundingRect(QRect(0, 0, std::max(room, 1), 100000),
                                                            Qt::TextWordWrap, longest);
    Lines->setMinimumHeight(wrapped.height() + 2);
    // The log's summary likewise, in the tab's narrower room.
    const QRect summary = LogSummary->fontMetrics().boundingRect(
        QRect(0, 0, std::max(room - 24, 1), 100000), Qt::TextWordWrap,
        QStringLiteral("9999999 commands decoded; faults: 99999 cut short, 99999 clocks outside "
                       "programming mode, 99999 unknown commands"));
    LogSummary->setMinimumHeight(summary.height() + 2);
    // Tabs that do not fit side by side take their short names, and if even
    // those do not fit, stand one above the other on the left: never cut short.
    static const QString kNames[][2] = {
        {QStringLiteral("Latest commands"), QStringLiteral("Log")},
        {QStringLiteral("Program memory"), QStringLiteral("Program")},
        {QStringLiteral("Data EEPROM"), QStringLiteral("EEPROM")},
        {QStringLiteral("Configuration"), QStringLiteral("Config")}};
    const auto name = [this](int form) {
        for (int i = 0; i < Tabs->count(); ++i) {
            Tabs->setTabText(i, kNames[i][form]);
        }
    };
    Tabs->setTabPosition(QTabWidget::North);
    name(0);
    if (Tabs->tabBar()->sizeHint().width() > room) {
        name(1);
        if (Tabs->tabBar()->sizeHint().width() > room) {
            Tabs->setTabPosition(QTabWidget::West);
        }
    }
}

void SimMonitor::ShowHovered(bool eeprom, int index) {
    const QString text = index < 0 ? QStringLiteral("Point at a cell to see its address and value.")
                                   : CellText(chip_, eeprom, index);
    Hovered->setText(text);
    // A failed write also at the pointer, where the eye is, whichever window
    // is active (a message box may be open).
    const bool failed = index >= 0 && (eeprom ? chip_.EepromWriteFailed(static_cast<uint8_t>(index))
                                              : chip_.WriteFailed(static_cast<uint16_t>(index)));
    if (failed) {
        QToolTip::showText(QCursor::pos(), text.section(QStringLiteral(": "), 1),
                           eeprom ? EepromMap : ProgramMap);
    } else {
        QToolTip::hideText();
    }
}

} // namespace korvex::simapp
