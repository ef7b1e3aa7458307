// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A display that accepts the connection but never answers (a hung X server,
// a stopped compositor, a socket left behind by something else) holds Qt in
// the QApplication constructor for ever: libxcb waits for the X server's
// reply to its connection set-up, Qt's Wayland plugin for its first
// roundtrip. While a watch runs, a start that takes longer than its patience
// asks the display Qt is connecting to for an answer once more, on a
// connection of its own; where none comes, the watch hands the reason, in
// German, to onSilent, which ends the program. A display that answers is
// only slow, and the start goes on.
class SilentDisplayWatch {
public:
    using Report = std::function<void(const QStringList &reasons)>;
    explicit SilentDisplayWatch(Report onSilent, std::chrono::milliseconds patience = std::chrono::seconds(2),
                                std::chrono::milliseconds probeTimeout = std::chrono::seconds(2));
    ~SilentDisplayWatch() { stop(); }
    SilentDisplayWatch(const SilentDisplayWatch &) = delete;
    SilentDisplayWatch &operator=(const SilentDisplayWatch &) = delete;

    // The start has got past the display: the watch ends.
    void stop();

private:
    void watch();

    Report m_onSilent;
    std::chrono::milliseconds m_patience;
    std::chrono::milliseconds m_probeTimeout;
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stop = false;
    std::thread m_thread;
};

// Whether the X display named like DISPLAY (":95", "unix:95.0", "host:1")
// answers a connection set-up within the timeout. Any answer counts, a
// refusal for want of authorisation too.
bool xDisplayAnswers(const QString &display, std::chrono::milliseconds timeout);

// Whether the Wayland compositor at the socket named like WAYLAND_DISPLAY (a
// name in XDG_RUNTIME_DIR or an absolute path) answers a sync request within the timeout.
bool waylandDisplayAnswers(const QString &display, std::chrono::milliseconds timeout);
