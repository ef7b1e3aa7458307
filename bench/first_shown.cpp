// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// first_shown COMMAND [ARG...]: starts COMMAND on the X display in DISPLAY, waits
// until it maps its first top-level window, ends it, and prints the milliseconds
// from the start to that moment and the program's peak memory in KiB. The X
// server reports the map as an event, so nothing is polled and the figure
// includes no sleep of ours.
#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double millisecondsSince(const timespec &start)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec - start.tv_sec) * 1e3
        + static_cast<double>(now.tv_nsec - start.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: first_shown COMMAND [ARG...]\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "first_shown: cannot open the display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    // Subscribed before the child starts, so its first map cannot be missed.
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("first_shown: fork");
        return 2;
    }
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[1], argv + 1);
        std::perror("first_shown: exec");
        _exit(127);
    }
    // A program that never shows a window ends the wait after ten seconds.
    alarm(10);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && !event.xmap.override_redirect)
            break;
    }
    const double shownAfter = millisecondsSince(start);
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    std::printf("%.2f %ld\n", shownAfter, usage.ru_maxrss);
    XCloseDisplay(display);
    return 0;
}
