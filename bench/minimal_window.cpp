// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The smallest Qt Widgets program that shows a window: the yardstick the game's
// start-up is measured against (bench/startup.sh). With --text the window shows
// one line of text, which adds what any window with text pays once: starting
// the font database and loading a font.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char *argv[])
{
    const bool withText = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QApplication application(argc, argv);
    QWidget window;
    window.resize(640, 480);
    if (withText)
        (new QLabel(QStringLiteral("Kugra"), &window))->move(20, 20);
    window.show();
    return QApplication::exec();
}
