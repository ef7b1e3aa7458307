// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <cstddef>
#include <utility>
#include <vector>

// The compilers' 128-bit integer for the high half of a 64 × 64-bit product. ISO C++
// has none; __extension__ tells -Wpedantic that we know. (Declared alike where needed.)
__extension__ typedef unsigned __int128 UInt128;

// SplitMix64's finaliser: spreads the bits of a counter or a clock reading over the
// whole word, so nearby inputs give unrelated seeds.
constexpr quint64 splitMix64Finalise(quint64 z)
{
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// SplitMix64's step between the values it finalises; also the spacing of the long run's streams.
inline constexpr quint64 SplitMix64Gamma = 0x9e3779b97f4a7c15ULL;

// wyrand: a 64-bit counter pushed through one 64 × 64 → 128-bit multiply. It passes
// BigCrush and PractRand, and at about five instructions a number it leaves the
// long run's budget of a few dozen instructions a play for the game itself.
class WyRand {
public:
    explicit WyRand(quint64 seed = 0) : m_state(seed) {}
    void seed(quint64 seed) { m_state = seed; }

    // Stream number index of many drawn from one base value. The state is a counter, so
    // streams overlap only if their seeds lie within the numbers they draw of each other;
    // mixed seeds make that as unlikely as two equal 64-bit random values.
    static WyRand stream(quint64 base, quint64 index)
    {
        return WyRand(splitMix64Finalise(base + index * SplitMix64Gamma));
    }

    quint64 next()
    {
        m_state += Increment;
        const UInt128 product = static_cast<UInt128>(m_state) * (m_state ^ Mixer);
        return quint64(product >> 64) ^ quint64(product);
    }

    // Uniform in 0..bound-1 by Lemire's method: the high half of next() × bound,
    // rejecting the few low halves that would favour some results. A bound of 0 gives 0.
    quint32 below(quint32 bound)
    {
        UInt128 product = static_cast<UInt128>(next()) * bound;
        auto low = quint64(product);
        if (low < bound) {
            const quint64 threshold = (0 - quint64(bound)) % (bound ? bound : 1);
            while (low < threshold) {
                product = static_cast<UInt128>(next()) * bound;
                low = quint64(product);
            }
        }
        return quint32(product >> 64);
    }

private:
    static constexpr quint64 Increment = 0x2d358dccaa6c78a5ULL;
    static constexpr quint64 Mixer = 0x8bb84b93962eacc9ULL;

    quint64 m_state;
};

// Lets tests decide the draws: plays back a script, then hands over to the generator it
// wraps. below() takes one value of the script; a caller that draws a whole group from
// one next() value takes the group's values at once with takeScriptedGroup().
class ScriptedRandom {
public:
    ScriptedRandom(const std::vector<quint32> &script, std::size_t &position, WyRand &fallback)
        : m_script(&script), m_position(&position), m_fallback(&fallback)
    {}

    quint32 below(quint32 bound)
    {
        if (*m_position < m_script->size()) {
            const quint32 value = (*m_script)[(*m_position)++];
            Q_ASSERT(value < bound);
            return value;
        }
        return m_fallback->below(bound);
    }

    quint64 next() { return m_fallback->next(); }

    // The next count values of the script, or nullptr when the script is done. A script
    // that ends inside a group is a fault of the test.
    const quint32 *takeScriptedGroup(std::size_t count)
    {
        const std::size_t left = m_script->size() - *m_position;
        if (left == 0)
            return nullptr;
        if (left < count)
            qFatal("the test's script ends inside a group of %zu values", count);
        const quint32 *group = m_script->data() + *m_position;
        *m_position += count;
        return group;
    }

private:
    // Pointers rather than references, so that a hot loop can work on a copy.
    const std::vector<quint32> *m_script;
    std::size_t *m_position;
    WyRand *m_fallback;
};

// The program's generator, seeded once per run from the clock.
class RandomGenerator {
public:
    void randomize();

    // Replaces any earlier script; randomize() leaves it in place.
    void setScriptForTesting(std::vector<quint32> script)
    {
        m_script = std::move(script);
        m_position = 0;
    }

    bool isScripted() const { return m_position < m_script.size(); }

    // Calls f(WyRand &) or f(ScriptedRandom &), so that a hot loop is compiled for
    // each generator instead of testing for a script on every draw.
    template<class F>
    decltype(auto) withGenerator(F &&f)
    {
        if (isScripted()) {
            ScriptedRandom scripted(m_script, m_position, m_generator);
            return std::forward<F>(f)(scripted);
        }
        return std::forward<F>(f)(m_generator);
    }

private:
    WyRand m_generator;
    std::vector<quint32> m_script;
    std::size_t m_position = 0;
};

RandomGenerator &randomizer();
