// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/random.h"

#include <chrono>

namespace {

quint64 nanosecondsOf(auto timePoint)
{
    return quint64(std::chrono::duration_cast<std::chrono::nanoseconds>(timePoint.time_since_epoch()).count());
}

} // namespace

void RandomGenerator::randomize()
{
    // The wall clock differs between runs, the steady clock between calls within one.
    const quint64 wall = nanosecondsOf(std::chrono::system_clock::now());
    const quint64 steady = nanosecondsOf(std::chrono::steady_clock::now());
    const quint64 mix = wall ^ (steady << 32 | steady >> 32);
    m_generator.seed(splitMix64Finalise(mix + SplitMix64Gamma));
}

RandomGenerator &randomizer()
{
    static RandomGenerator generator;
    return generator;
}
