#include "platform/x11/x11_connection.h"

#include <algorithm>
#include <cstring>

#include "platform/log/Log.h"

namespace platform::x11::xcb {

Connection::Connection() {
    int screen_number = 0;
    connection_ = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(connection_) != 0) {
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screen_number && it.rem > 0; ++i) {
        xcb_screen_next(&it);
    }
    if (it.rem > 0) {
        screen_ = it.data;
    }
}

Connection::~Connection() {
    xcb_disconnect(connection_);
}

bool Connection::ok() const {
    return screen_ != nullptr && xcb_connection_has_error(connection_) == 0;
}

xcb_atom_t Connection::Atom(const std::string& name) {
    if (auto it = atoms_.find(name); it != atoms_.end()) {
        return it->second;
    }
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c(), xcb_intern_atom(c(), 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    if (atom != XCB_ATOM_NONE) {
        atoms_.emplace(name, atom);
    }
    return atom;
}

bool Connection::HasWindowManager() {
    const std::unique_ptr<Property> check =
        TakeProperty(RequestProperty(root(), Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 4));
    const std::vector<std::uint32_t> ids = check ? check->Cardinals() : std::vector<std::uint32_t>{};
    if (ids.empty() || ids[0] == 0) {
        return false;
    }
    Reply<xcb_get_geometry_reply_t> alive(
        xcb_get_geometry_reply(c(), xcb_get_geometry(c(), ids[0]), nullptr));
    return alive != nullptr;
}

bool Connection::HasExtension(xcb_extension_t* extension) const {
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection_, extension);
    return data != nullptr && data->present != 0;
}

std::vector<std::uint32_t> Connection::Property::Cardinals() const {
    std::vector<std::uint32_t> values;
    if (format != 32) {
        return values;
    }
    values.resize(bytes.size() / 4);
    if (!values.empty()) {  // an empty property has no storage to copy from
        std::memcpy(values.data(), bytes.data(), values.size() * 4);
    }
    return values;
}

xcb_get_property_cookie_t Connection::RequestProperty(xcb_window_t window, xcb_atom_t property,
                                                      xcb_atom_t type, std::uint32_t max_bytes) {
    return xcb_get_property(c(), 0, window, property, type, 0, (max_bytes + 3) / 4);
}

std::unique_ptr<Connection::Property> Connection::TakeProperty(xcb_get_property_cookie_t cookie) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c(), cookie, nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE) {
        return nullptr;
    }
    auto property = std::make_unique<Property>();
    property->type = reply->type;
    property->format = reply->format;
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    property->bytes.assign(data, data + xcb_get_property_value_length(reply.get()));
    return property;
}

void Connection::SendToWindowManager(xcb_window_t window, const std::string& type,
                                     std::array<std::uint32_t, 5> data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom(type);
    std::copy(data.begin(), data.end(), message.data.data32);
    xcb_send_event(c(), 0, root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c());
}

bool Connection::Accepted(xcb_void_cookie_t cookie) {
    Reply<xcb_generic_error_t> error(xcb_request_check(c(), cookie));
    return error == nullptr;
}

void Connection::DropPendingEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(c())) {
        std::free(event);
    }
}

bool Connection::ReadKeyboardMapping() {
    if (!keysyms_.empty()) {
        return keysyms_per_keycode_ > 0;
    }
    const xcb_setup_t* setup = xcb_get_setup(c());
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        c(), xcb_get_keyboard_mapping(c(), setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr));
    if (!mapping) {
        return false;
    }
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
    keysyms_per_keycode_ = mapping->keysyms_per_keycode;
    return keysyms_per_keycode_ > 0;
}

xcb_keycode_t Connection::KeycodeOf(std::uint32_t keysym) {
    if (!ReadKeyboardMapping()) {
        return 0;
    }
    const std::size_t per_keycode = static_cast<std::size_t>(keysyms_per_keycode_);
    // The first column is the unshifted symbol: prefer a key that gives the symbol without modifiers.
    for (std::size_t column = 0; column < per_keycode; ++column) {
        for (std::size_t row = 0; row * per_keycode + column < keysyms_.size(); ++row) {
            if (keysyms_[row * per_keycode + column] == keysym) {
                return static_cast<xcb_keycode_t>(xcb_get_setup(c())->min_keycode + row);
            }
        }
    }
    return 0;
}

std::uint32_t Connection::KeysymOf(xcb_keycode_t keycode) {
    const int min_keycode = xcb_get_setup(c())->min_keycode;
    if (!ReadKeyboardMapping() || keycode < min_keycode) {
        return 0;
    }
    const std::size_t at =
        static_cast<std::size_t>(keycode - min_keycode) * static_cast<std::size_t>(keysyms_per_keycode_);
    return at < keysyms_.size() ? keysyms_[at] : 0;
}

Connection* ThreadConnection() {
    thread_local std::unique_ptr<Connection> connection;
    thread_local bool warned = false;
    if (!connection || !connection->ok()) {
        connection = std::make_unique<Connection>();
        if (!connection->ok()) {
            if (!warned) {
                log::Warning("x11: no X display can be reached");
                warned = true;
            }
            connection.reset();
            return nullptr;
        }
        warned = false;
    }
    return connection.get();
}

}  // namespace platform::x11::xcb
