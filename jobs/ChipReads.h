// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a chip back: any cells in any order, the whole chip, its identity,
// and whether the data line follows the PC. Each read enters programming mode
// itself and leaves the chip running when it is done.
#pragma once

#include "Algorithm.h"
#include "ChipImage.h"
#include "JobView.h"

#include <cstdint>
#include <vector>

namespace korvex::jobs {

// One cell to read: a program or configuration-space word by its word
// address, or an EEPROM byte by its word address in a HEX file (the device's
// map says where).
struct CellRead {
    uint16_t address;
    uint16_t value = 0; // filled in
};

struct CellsRead {
    std::vector<CellRead> cells; // in the order read, as far as it got
    bool stopped = false;        // the view asked to stop, or the port failed
};

// Program memory first, from 0 up; then the data EEPROM from a new entry into
// programming mode; the configuration space last, since only a new entry leaves it.
CellsRead ReadCells(Algorithm& algorithm, std::vector<CellRead> cells, JobView* view = nullptr);

// Everything the device holds that can be read: program memory, the
// configuration space up to its calibration words, the data EEPROM.
struct ChipRead {
    ChipImage image;
    bool stopped = false;
    int32_t cellsRead = 0; // as far as it got, of
    int32_t cells = 0;     // the cells of the read
};
ChipRead ReadChip(Algorithm& algorithm, JobView* view = nullptr);

// The device ID word and the first configuration word; the revision word
// where the family keeps one; and the device whose family's map and entry
// they were read by.
struct Identity {
    uint16_t deviceId = 0;
    uint16_t configuration = 0;
    uint16_t revision = 0;
    const Device* readAs = nullptr;
};
// With the entry every device of the family of `like` accepts, before the
// device is known.
Identity ReadIdentity(Link& link, const Device& like);

// The devices an unknown chip's identity is read as: one for each way the
// table's chips are identified (ReadAlike), among those the link's adapter
// can enter, the window's own device first.
std::vector<const Device*> IdentityReaders(Link& link);
// Read as `named` where it is given; otherwise as each of IdentityReaders in
// turn until one reads an ID that names a device of its kind; failing that,
// the first read that any chip answered (not 3FFFH or 0000H), or else the
// first. No reader at all (an adapter that can enter no family): an identity
// of 3FFFH read as nothing.
Identity ReadAnyIdentity(Link& link, const Device* named);
// The device the identity names, among those read alike; or null.
const Device* DeviceOf(const Identity& identity);
// Every device the identity names, among those read alike: more than one
// where devices share the ID.
std::vector<const Device*> DevicesOf(const Identity& identity);
// "revision 3", or the revision word's bits where the family keeps one.
uint16_t RevisionOf(const Device& device, const Identity& identity);

// Whether the data line follows the PC with the target held in reset: read low
// while the PC pulls it low, high once it lets go. Where nothing is on the
// cable it stays high (the port's idle input); where the target or the adapter
// has no supply, or the line is shorted, it stays low.
enum class DataLine : uint8_t { Follows, StaysHigh, StaysLow, Inverted };
DataLine CheckDataLine(LineBackend& lines);

} // namespace korvex::jobs
