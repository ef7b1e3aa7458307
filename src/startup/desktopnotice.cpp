// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktopnotice.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

bool sessionBusIsThere()
{
    if (const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat status {};
    return runtime && *runtime && ::stat((std::string(runtime) + "/bus").c_str(), &status) == 0;
}

// A GVariant text literal, so gdbus takes the text as it is.
std::string variantString(const std::string &text)
{
    std::string literal = "'";
    for (const char c : text) {
        if (c == '\'' || c == '\\')
            literal += '\\';
        literal += c;
    }
    return literal + "'";
}

} // namespace

void showDesktopNotice(const std::string &summary, const std::string &body)
{
    if (::isatty(STDERR_FILENO) || !sessionBusIsThere())
        return;
    std::vector<std::string> arguments = {
        "gdbus", "call", "--session", "--timeout", "5", "--dest", "org.freedesktop.Notifications", "--object-path",
        "/org/freedesktop/Notifications", "--method", "org.freedesktop.Notifications.Notify", "--",
        // Typed literals, so the call does not depend on the server's introspection.
        variantString("Kugra: 6 aus 49"), "uint32 0", variantString(KUGRA_APP_ID), variantString(summary),
        variantString(body), "@as []", "@a{sv} {}", "int32 -1"};
    std::vector<char *> pointers;
    pointers.reserve(arguments.size() + 1);
    for (std::string &argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The notification's id that gdbus prints is of no use to anybody, and its
    // complaints (no notification server) would only stand beside the message.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, "gdbus", &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}
