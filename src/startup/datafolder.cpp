// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "datafolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isAbsolute(const char *path)
{
    return path && path[0] == '/';
}

// "Der Datenordner „…“ lässt sich nicht <what>: <reason>"
std::string failure(const std::string &folder, const char *what, int error)
{
    return "Der Datenordner \u201E" + folder + "\u201C l\u00E4sst sich nicht " + what + ": " + std::strerror(error);
}

} // namespace

std::string perUserDataFolder(const char *xdgDataHome, const char *home)
{
    if (isAbsolute(xdgDataHome))
        return (std::filesystem::path(xdgDataHome) / "kugra").lexically_normal().string();
    if (isAbsolute(home))
        return (std::filesystem::path(home) / ".local/share/kugra").lexically_normal().string();
    return {};
}

std::string enterDataFolder(const std::string &folder)
{
    if (folder.empty())
        return "Kein Datenordner: weder XDG_DATA_HOME noch HOME ist ein absoluter Pfad";
    // mkdir -p by hand, because std::filesystem::create_directories gives new
    // folders the umask's mode, and the save file is nobody else's business.
    std::filesystem::path partial;
    for (const auto &part : std::filesystem::path(folder)) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return failure(partial.string(), "anlegen", errno);
    }
    if (::chdir(folder.c_str()) != 0)
        return failure(folder, "\u00F6ffnen", errno);
    return {};
}
