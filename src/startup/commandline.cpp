// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include "datafolder.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

constexpr const char *helpText = "Aufruf: kugra [OPTION]\n"
                                 "Kugra: 6 aus 49, ein Lottospiel mit Spielgeld.\n"
                                 "\n"
                                 "Ohne Option liegt der Spielstand \u201ESave.dat\u201C im Ordner, in dem das Spiel\n"
                                 "gestartet wird.\n"
                                 "\n"
                                 "Optionen:\n"
                                 "      --datenordner  den Spielstand im Benutzerordner $XDG_DATA_HOME/kugra\n"
                                 "                     (sonst ~/.local/share/kugra) halten, der bei Bedarf\n"
                                 "                     angelegt wird; so startet das Spiel aus dem Men\u00FC\n"
                                 "  -h, --help         diese Hilfe zeigen und beenden\n"
                                 "      --version      die Version zeigen und beenden\n";

} // namespace

std::optional<int> handleCommandLine(int argc, char *argv[])
{
    bool useDataFolder = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(helpText, stdout);
            return EXIT_SUCCESS;
        }
        if (argument == "--version") {
            std::fputs("Kugra: 6 aus 49, Version " KUGRA_VERSION "\n", stdout);
            return EXIT_SUCCESS;
        }
        if (argument == "--datenordner") {
            useDataFolder = true;
        } else if (argument.starts_with("--")) {
            std::fprintf(stderr,
                         "kugra: unbekannte Option \u201E%s\u201C\n"
                         "\u201Ekugra --help\u201C zeigt die Optionen.\n",
                         argv[i]);
            return 2;
        }
    }
    if (useDataFolder) {
        const std::string problem = enterDataFolder(
            perUserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
        if (!problem.empty()) {
            std::fprintf(stderr, "kugra: %s\n", problem.c_str());
            return EXIT_FAILURE;
        }
    }
    return std::nullopt;
}
