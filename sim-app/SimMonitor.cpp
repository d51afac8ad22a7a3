#include "SimMonitor.h"

#include "ConfigWord.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace korvex::simapp {

namespace {

using Chip = sim::SimulatedPic16F877;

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

QString ConfigurationText(const Chip& chip) {
    QString text =
        QStringLiteral("ID locations: %1 %2 %3 %4   Device ID: %5H\n")
            .arg(Hex(chip.Word(0x2000), 4), Hex(chip.Word(0x2001), 4), Hex(chip.Word(0x2002), 4),
                 Hex(chip.Word(0x2003), 4), Hex(chip.Word(Chip::kDeviceIdAddress), 4));
    const uint16_t word = chip.Word(Chip::kConfigWordAddress);
    text += QStringLiteral("Configuration word: %1H\n").arg(Hex(word, 4));
    for (const auto& [field, setting] : sim::DescribeConfigWord(word)) {
        text += QStringLiteral("  %1: %2\n")
                    .arg(QString::fromStdString(field), QString::fromStdString(setting));
    }
    return text;
}

QString ProgramMemoryText(const Chip& chip) {
    // Eight words to a row; a row holding anything but blank words is marked "*".
    QString text;
    for (unsigned row = 0; row < Chip::kProgramWords; row += 8) {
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
    for (int row = 0; row < Chip::kEepromBytes; row += 16) {
        text += Hex(static_cast<unsigned>(row), 2) + QLatin1Char(':');
        for (int a = row; a < row + 16; ++a) {
            text += QLatin1Char(' ') + Hex(chip.EepromByte(static_cast<uint8_t>(a)), 2);
        }
        text += QLatin1Char('\n');
    }
    return text;
}

QString CommandLogText(const Chip& chip, std::size_t latest) {
    const auto& log = chip.Log();
    const std::size_t first = log.size() > latest ? log.size() - latest : 0;
    QString text = QStringLiteral("%1 commands decoded; faults: %2 cut short, %3 clocks outside "
                                  "programming mode, %4 unknown commands\n")
                       .arg(chip.CommandsDecoded())
                       .arg(chip.Faults().cutShort)
                       .arg(chip.Faults().clocksOutsideMode)
                       .arg(chip.Faults().unknownCommands);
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

SimMonitor::SimMonitor(const Chip& chip, const sim::SimulatedAdapter& adapter, QWidget* parent)
    : QWidget(parent), chip_(chip), adapter_(adapter) {
    setObjectName(QStringLiteral("SimMonitor"));
    setWindowTitle(QStringLiteral("Simulated PIC16F877"));
    auto* layout = new QGridLayout(this);
    Lines = new QLabel(this);
    Lines->setObjectName(QStringLiteral("Lines"));
    Configuration = new QLabel(this);
    Configuration->setObjectName(QStringLiteral("Configuration"));
    Configuration->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    ProgramMemory = MonoText(this, "ProgramMemory");
    Eeprom = MonoText(this, "Eeprom");
    CommandLog = MonoText(this, "CommandLog");
    layout->addWidget(Lines, 0, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Program memory"), this), 1, 0);
    layout->addWidget(ProgramMemory, 2, 0, 3, 1);
    layout->addWidget(Configuration, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("Data EEPROM"), this), 3, 1);
    layout->addWidget(Eeprom, 4, 1);
    layout->addWidget(new QLabel(QStringLiteral("Latest commands"), this), 5, 0, 1, 2);
    layout->addWidget(CommandLog, 6, 0, 1, 2);
    resize(900, 720);
    Refresh();
}

void SimMonitor::Refresh() {
    Lines->setText(LinesText(chip_) + QStringLiteral("   (port %1H: data %2H, control %3H)")
                                          .arg(Hex(adapter_.Base(), 3),
                                               Hex(adapter_.DataRegister(), 2),
                                               Hex(adapter_.ControlRegister(), 2)));
    Configuration->setText(ConfigurationText(chip_));
    const int scroll = ProgramMemory->verticalScrollBar() != nullptr
                           ? ProgramMemory->verticalScrollBar()->value()
                           : 0;
    ProgramMemory->setPlainText(ProgramMemoryText(chip_));
    ProgramMemory->verticalScrollBar()->setValue(scroll);
    Eeprom->setPlainText(EepromText(chip_));
    CommandLog->setPlainText(CommandLogText(chip_, 200));
    CommandLog->moveCursor(QTextCursor::End); // the latest command in view
    if (isVisible()) {
        repaint();
    }
}

} // namespace korvex::simapp
