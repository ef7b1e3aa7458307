// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11activation.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The source indication of _NET_ACTIVE_WINDOW for a request made on the user's behalf.
constexpr std::uint32_t FromTheUser = 2;

std::uint32_t timeOfTheStart(const QByteArray &startupId)
{
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0)
        return XCB_CURRENT_TIME;
    bool ok = false;
    const qulonglong time = startupId.mid(at + 5).toULongLong(&ok);
    return ok && time <= 0xffffffffULL ? static_cast<std::uint32_t>(time) : XCB_CURRENT_TIME;
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0,
                                                            static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t result = reply->atom;
    std::free(reply);
    return result;
}

std::uint32_t cardinalProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                               std::uint32_t otherwise)
{
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 1);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply)
        return otherwise;
    std::uint32_t value = otherwise;
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        std::memcpy(&value, xcb_get_property_value(reply), sizeof value);
    std::free(reply);
    return value;
}

void sendToRoot(xcb_connection_t *connection, const xcb_screen_t *screen, xcb_window_t window, xcb_atom_t type,
                std::uint32_t first, std::uint32_t second, std::uint32_t third)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    message.data.data32[0] = first;
    message.data.data32[1] = second;
    message.data.data32[2] = third;
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
}

} // namespace

bool activateAsTheUserAsked(QWindow *window, const QByteArray &startupId)
{
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window)
        return false;
    // The offscreen platform offers the interface too, without a connection.
    xcb_connection_t *connection = x11->connection();
    if (!connection || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t activeWindow = atom(connection, "_NET_ACTIVE_WINDOW");
    if (!screen || activeWindow == XCB_ATOM_NONE)
        return false;

    const auto id = static_cast<xcb_window_t>(window->winId());
    const std::uint32_t time = timeOfTheStart(startupId);
    // Some window managers (openbox) activate no window on another desktop,
    // not even for a pager: they are asked to show that desktop first.
    const xcb_atom_t windowDesktop = atom(connection, "_NET_WM_DESKTOP");
    const xcb_atom_t currentDesktop = atom(connection, "_NET_CURRENT_DESKTOP");
    constexpr std::uint32_t Unknown = 0xfffffffe, OnAllDesktops = 0xffffffff;
    if (windowDesktop != XCB_ATOM_NONE && currentDesktop != XCB_ATOM_NONE) {
        const std::uint32_t desktop = cardinalProperty(connection, id, windowDesktop, Unknown);
        const std::uint32_t shown = cardinalProperty(connection, screen->root, currentDesktop, Unknown);
        if (desktop < Unknown && desktop != OnAllDesktops && desktop != shown)
            sendToRoot(connection, screen, screen->root, currentDesktop, desktop, time, 0);
    }
    sendToRoot(connection, screen, id, activeWindow, FromTheUser, time, XCB_NONE);
    xcb_flush(connection);
    return true;
}
