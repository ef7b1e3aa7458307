// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/usablecores.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

// The cores a limit of quota per period allows, or 0 for no limit (or none readable).
long long coresOfQuota(long long quota, long long period)
{
    if (quota <= 0 || period <= 0)
        return 0;
    return std::max(1LL, (quota + period - 1) / period);
}

std::vector<std::string> wordsOfFile(const std::string &path)
{
    std::ifstream file(path);
    std::vector<std::string> words;
    std::string word;
    while (file >> word)
        words.push_back(word);
    return words;
}

bool toNumber(const std::string &text, long long &number)
{
    std::istringstream stream(text);
    return static_cast<bool>(stream >> number) && stream.eof();
}

// cgroup v2: "max 100000" or "200000 100000".
long long coresOfCpuMax(const std::string &directory)
{
    const std::vector<std::string> words = wordsOfFile(directory + "/cpu.max");
    long long quota = 0;
    long long period = 0;
    if (words.size() != 2 || !toNumber(words[0], quota) || !toNumber(words[1], period))
        return 0; // "max", nothing there or nothing readable: no limit from here
    return coresOfQuota(quota, period);
}

// cgroup v1: the quota is -1 where there is none.
long long coresOfCfsQuota(const std::string &directory)
{
    const std::vector<std::string> quotaWords = wordsOfFile(directory + "/cpu.cfs_quota_us");
    const std::vector<std::string> periodWords = wordsOfFile(directory + "/cpu.cfs_period_us");
    long long quota = 0;
    long long period = 0;
    if (quotaWords.size() != 1 || periodWords.size() != 1 || !toNumber(quotaWords[0], quota)
        || !toNumber(periodWords[0], period))
        return 0;
    return coresOfQuota(quota, period);
}

// The tightest limit of group and the groups above it, each looked up under mount: a
// parent's quota binds its children too. A group missing under the mount (a container
// that sees its own group as the mount's root) leaves the ones above it to count.
template<class CoresOf>
long long tightestUpwards(const std::string &mount, std::string group, CoresOf coresOf)
{
    long long tightest = 0;
    for (;;) {
        while (group.size() > 1 && group.back() == '/')
            group.pop_back();
        const long long cores = coresOf(mount + (group == "/" ? std::string() : group));
        if (cores > 0)
            tightest = tightest == 0 ? cores : std::min(tightest, cores);
        const std::size_t slash = group.rfind('/');
        if (group.empty() || group == "/" || slash == std::string::npos)
            return tightest;
        group = slash == 0 ? std::string("/") : group.substr(0, slash);
    }
}

bool hasController(const std::string &controllers, const std::string &wanted)
{
    std::istringstream list(controllers);
    std::string controller;
    while (std::getline(list, controller, ','))
        if (controller == wanted)
            return true;
    return false;
}

long long tighter(long long a, long long b)
{
    if (a == 0 || b == 0)
        return std::max(a, b);
    return std::min(a, b);
}

} // namespace

int cgroupQuotaCores(const std::string &root)
{
    const std::string mounts = root + "/sys/fs/cgroup";
    std::ifstream groups(root + "/proc/self/cgroup");
    long long cores = 0;
    std::string line;
    // Lines of "hierarchy:controllers:group"; v2's hierarchy is 0 with no controllers.
    while (std::getline(groups, line)) {
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string hierarchy = line.substr(0, first);
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string group = line.substr(second + 1);
        if (group.empty() || group[0] != '/')
            continue;
        if (hierarchy == "0" && controllers.empty()) {
            for (const char *mount : {"", "/unified"})
                cores = tighter(cores, tightestUpwards(mounts + mount, group, coresOfCpuMax));
        } else if (hasController(controllers, "cpu")) {
            for (const std::string &mount : {std::string("cpu"), controllers}) {
                std::string hierarchyRoot = mounts;
                hierarchyRoot += '/';
                hierarchyRoot += mount;
                cores = tighter(cores, tightestUpwards(hierarchyRoot, group, coresOfCfsQuota));
            }
        }
    }
    return int(std::min<long long>(cores, 1 << 20));
}

int usableCores()
{
    int cores = int(std::max(1u, std::thread::hardware_concurrency()));
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Fails only on machines with more cores than the set holds; the count above serves there.
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        cores = std::max(1, CPU_COUNT(&allowed));
    const int quota = cgroupQuotaCores();
    if (quota > 0)
        cores = std::min(cores, quota);
#endif
    return cores;
}
