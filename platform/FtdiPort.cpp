// SPDX-License-Identifier: GPL-3.0-or-later
#include "FtdiPort.h"

#include "PinStreamLines.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ftdi.h>

namespace korvex::platform {

namespace {

constexpr int kFtdiVendor = 0x0403;

struct Product {
    int id;
    const char* chips;
};
// The chips with a synchronous bit-bang mode, by their default product IDs.
constexpr Product kProducts[] = {
    {0x6001, "FT232R or FT245R"}, {0x6014, "FT232H"}, {0x6010, "FT2232"},
    {0x6011, "FT4232H"},          {0x6015, "FT230X"},
};

const char* ChipName(int type) {
    switch (type) {
    case TYPE_R:
        return "FT232R";
    case TYPE_232H:
        return "FT232H";
    case TYPE_2232C:
        return "FT2232";
    case TYPE_2232H:
        return "FT2232H";
    case TYPE_4232H:
        return "FT4232H";
    case TYPE_230X:
        return "FT230X";
    case TYPE_BM:
        return "FT232BM";
    default:
        return "FT232AM";
    }
}

const char* kPermission =
    "add yourself to the plugdev group (sudo usermod -aG plugdev $USER), then log in "
    "again; the korvex-cli package's udev rule gives that group FTDI chips (without the "
    "package: SUBSYSTEM==\"usb\", ATTR{idVendor}==\"0403\", GROUP=\"plugdev\", "
    "MODE=\"0660\" in a file under /etc/udev/rules.d)";

} // namespace

FtdiPort::FtdiPort(FtdiTarget target, const Adapter& adapter)
    : target_(std::move(target)), outputs_(PinStreamLines::OutputMask(adapter)),
      idle_(PinStreamLines::IdleByte(adapter)) {}

FtdiPort::~FtdiPort() {
    Close();
}

void FtdiPort::Close() {
    if (ftdi_ != nullptr) {
        ftdi_usb_close(ftdi_); // the chip stays in bit-bang mode, its pins as last set
        ftdi_free(ftdi_);
        ftdi_ = nullptr;
    }
}

std::optional<std::string> FtdiPort::Acquire(uint16_t /*base*/) {
    if (ftdi_ != nullptr && !fault_) {
        return std::nullopt;
    }
    Close();
    fault_.reset();
    if (auto refusal = Open()) {
        Close();
        return refusal;
    }
    return std::nullopt;
}

std::optional<std::string> FtdiPort::Open() {
    ftdi_ = ftdi_new();
    if (ftdi_ == nullptr) {
        return std::string("Cannot start libftdi (out of memory?).");
    }
    const std::string which = target_.serial.empty()
                                  ? "an FTDI chip"
                                  : "the FTDI chip of serial number " + target_.serial;
    if (target_.channel != 0 &&
        ftdi_set_interface(ftdi_,
                           static_cast<ftdi_interface>(INTERFACE_A + target_.channel - 'A')) < 0) {
        return "Cannot choose channel " + std::string(1, target_.channel) + ": " +
               ftdi_get_error_string(ftdi_) + ".";
    }
    int result = -3;
    const Product* found = nullptr;
    for (const Product& product : kProducts) {
        errno = 0;
        result = ftdi_usb_open_desc(ftdi_, kFtdiVendor, product.id, nullptr,
                                    target_.serial.empty() ? nullptr : target_.serial.c_str());
        if (result != -3) {
            found = &product;
            break;
        }
    }
    const int error = errno;
    if (result == -3) {
        return "There is no " + which.substr(which.find(' ') + 1) +
               " on USB (lsusb lists the devices; a chip whose product ID is not FTDI's own "
               "is not looked for).";
    }
    if (result == -4 || ((result == -8 || result == -9) && (error == EACCES || error == EPERM))) {
        return std::string("No permission to open ") + which + " (an " + found->chips +
               ", USB product 0403:" +
               [&] {
                   char id[8];
                   std::snprintf(id, sizeof id, "%04x", static_cast<unsigned>(found->id));
                   return std::string(id);
               }() +
               "): " + kPermission + ".";
    }
    if (result == -5) {
        return "Cannot claim " + which +
               ": another program is using it (close it, or unplug and replug the chip).";
    }
    if (result < 0) {
        return "Cannot open " + which + ": " + ftdi_get_error_string(ftdi_) + ".";
    }
    if (ftdi_->type == TYPE_AM || ftdi_->type == TYPE_BM) {
        return std::string("The ") + ChipName(ftdi_->type) +
               " has no synchronous bit-bang mode: use an FT232R, FT232H, FT230X, FT2232 or "
               "FT4232H.";
    }
    name_ = std::string("the ") + ChipName(ftdi_->type) +
            (target_.serial.empty() ? "" : " " + target_.serial) +
            (target_.channel != 0 ? std::string("'s channel ") + target_.channel : "");
    if (ftdi_set_bitmode(ftdi_, outputs_, BITMODE_SYNCBB) < 0 ||
        ftdi_set_baudrate(ftdi_, static_cast<int>(kByteRate)) < 0 ||
        ftdi_set_latency_timer(ftdi_, 1) < 0 ||
        ftdi_write_data_set_chunksize(ftdi_, kChunkBytes) < 0 ||
        ftdi_read_data_set_chunksize(ftdi_, kChunkBytes) < 0 || ftdi_tcioflush(ftdi_) < 0) {
        return "Cannot set " + name_ +
               " to synchronous bit-bang mode: " + ftdi_get_error_string(ftdi_) + ".";
    }
    if (trace_) {
        char mask[4];
        std::snprintf(mask, sizeof mask, "%02X", static_cast<unsigned>(outputs_));
        trace_(std::string("ftdi outputs ") + mask);
    }
    uint8_t sample = 0;
    if (!Exchange(std::span<const uint8_t>(&idle_, 1), std::span<uint8_t>(&sample, 1))) {
        return *fault_;
    }
    return std::nullopt;
}

void FtdiPort::Lose(const std::string& what) {
    if (!fault_) {
        fault_ = "The link to " + name_ + " stopped working (" + what +
                 ", unplugged?).\nThe command was stopped. Check the USB cable, then try again.";
    }
}

bool FtdiPort::Exchange(std::span<const uint8_t> out, std::span<uint8_t> in) {
    std::fill(in.begin(), in.end(), uint8_t{0});
    if (fault_ || ftdi_ == nullptr || out.empty()) {
        return !fault_ && ftdi_ != nullptr;
    }
    if (trace_) {
        trace_("ftdi " + std::to_string(out.size()) + (out.size() == 1 ? " byte" : " bytes"));
    }
    const int size = static_cast<int>(out.size());
    // The samples flow back while the bytes go out.
    ftdi_transfer_control* reading = ftdi_read_data_submit(ftdi_, in.data(), size);
    ftdi_transfer_control* writing =
        ftdi_write_data_submit(ftdi_, const_cast<uint8_t*>(out.data()), size);
    const int wrote = writing != nullptr ? ftdi_transfer_data_done(writing) : -1;
    const std::string writeError = wrote != size ? ftdi_get_error_string(ftdi_) : "";
    const int read = reading != nullptr ? ftdi_transfer_data_done(reading) : -1;
    if (wrote != size || read != size) {
        std::fill(in.begin(), in.end(), uint8_t{0});
        Lose(wrote != size ? "writing: " + writeError
                           : "reading: " + std::string(ftdi_get_error_string(ftdi_)));
        return false;
    }
    return true;
}

bool FtdiPort::SetOutputs(uint8_t mask) {
    if (fault_ || ftdi_ == nullptr) {
        return false;
    }
    if (ftdi_set_bitmode(ftdi_, mask, BITMODE_SYNCBB) < 0) {
        Lose("setting its outputs: " + std::string(ftdi_get_error_string(ftdi_)));
        return false;
    }
    if (trace_) {
        char text[4];
        std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(mask));
        trace_(std::string("ftdi outputs ") + text);
    }
    return true;
}

} // namespace korvex::platform
