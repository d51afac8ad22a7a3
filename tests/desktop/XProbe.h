// SPDX-License-Identifier: GPL-3.0-or-later
// A second X client beside the program under test, on a thread of its own so
// that it goes on while the program's one thread runs a command: it pings a
// window as a window manager does (_NET_WM_PING) and times the answer, and
// lays a plain window over a part of the screen and takes it away again, as
// a window dragged across does, to see what the screen shows there after.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

namespace korvex::testing {

class XProbe {
public:
    XProbe() : connection_(xcb_connect(nullptr, nullptr)) {
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        protocols_ = Atom("WM_PROTOCOLS");
        ping_ = Atom("_NET_WM_PING");
        // Clients answer to the root window with one mask or the other.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, screen_->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
    }
    ~XProbe() { xcb_disconnect(connection_); }
    XProbe(const XProbe&) = delete;
    XProbe& operator=(const XProbe&) = delete;

    bool Connected() const { return xcb_connection_has_error(connection_) == 0; }

    // Pings `window`; the time its answer took, or nothing within `limit`.
    std::optional<std::chrono::milliseconds> Ping(uint32_t window,
                                                  std::chrono::milliseconds limit) {
        const uint32_t stamp = ++stamp_;
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = protocols_;
        event.data.data32[0] = ping_;
        event.data.data32[1] = stamp;
        event.data.data32[2] = window;
        const auto sent = std::chrono::steady_clock::now();
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
        while (std::chrono::steady_clock::now() - sent < limit) {
            xcb_generic_event_t* got = xcb_poll_for_event(connection_);
            if (got == nullptr) {
                struct timespec pause {
                    0, 2'000'000
                };
                nanosleep(&pause, nullptr);
                continue;
            }
            bool answer = false;
            if ((got->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(got);
                answer = message->data.data32[0] == ping_ && message->data.data32[1] == stamp;
            }
            std::free(got);
            if (answer) {
                return std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - sent);
            }
        }
        return std::nullopt;
    }

    // A window of one colour (0xRRGGBB) over x,y w×h, outside the window
    // manager's care, until Uncover().
    void Cover(int x, int y, int w, int h, uint32_t colour) {
        cover_ = xcb_generate_id(connection_);
        const uint32_t values[] = {colour, 1};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, cover_, screen_->root,
                          static_cast<int16_t>(x), static_cast<int16_t>(y),
                          static_cast<uint16_t>(w), static_cast<uint16_t>(h), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(connection_, cover_);
        xcb_flush(connection_);
    }
    void Uncover() {
        xcb_destroy_window(connection_, cover_);
        xcb_flush(connection_);
    }

    // How many pixels of x,y w×h the screen shows in `colour` (0xRRGGBB, depth 24).
    int PixelsOf(int x, int y, int w, int h, uint32_t colour) {
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root,
                          static_cast<int16_t>(x), static_cast<int16_t>(y),
                          static_cast<uint16_t>(w), static_cast<uint16_t>(h), ~0U),
            nullptr);
        if (image == nullptr) {
            return -1;
        }
        const uint8_t* data = xcb_get_image_data(image);
        const int length = xcb_get_image_data_length(image);
        int count = 0;
        for (int i = 0; i + 3 < length; i += 4) {
            uint32_t pixel = 0;
            std::memcpy(&pixel, data + i, 4);
            count += (pixel & 0xFFFFFF) == colour;
        }
        std::free(image);
        return count;
    }

private:
    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : 0;
        std::free(reply);
        return atom;
    }

    xcb_connection_t* connection_;
    xcb_screen_t* screen_ = nullptr;
    xcb_atom_t protocols_ = 0;
    xcb_atom_t ping_ = 0;
    xcb_window_t cover_ = 0;
    uint32_t stamp_ = 0;
};

} // namespace korvex::testing
