// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <cstddef>
#include <utility>
#include <vector>

// wyrand: a 64-bit counter pushed through one 64 × 64 → 128-bit multiply. It passes
// BigCrush and PractRand, and at about five instructions a number it leaves the
// long run's budget of a few hundred instructions a play for the game itself.
class WyRand {
public:
    explicit WyRand(quint64 seed = 0) : m_state(seed) {}
    void seed(quint64 seed) { m_state = seed; }

    quint64 next()
    {
        m_state += Increment;
        const unsigned __int128 product = static_cast<unsigned __int128>(m_state) * (m_state ^ Mixer);
        return quint64(product >> 64) ^ quint64(product);
    }

    // Uniform in 0..bound-1 by Lemire's method: the high half of next() × bound,
    // rejecting the few low halves that would favour some results. A bound of 0 gives 0.
    quint32 below(quint32 bound)
    {
        unsigned __int128 product = static_cast<unsigned __int128>(next()) * bound;
        auto low = quint64(product);
        if (low < bound) {
            const quint64 threshold = (0 - quint64(bound)) % (bound ? bound : 1);
            while (low < threshold) {
                product = static_cast<unsigned __int128>(next()) * bound;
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

// Lets tests decide the draws: plays back a script of below() results, then hands
// over to the generator it wraps.
class ScriptedRandom {
public:
    ScriptedRandom(const std::vector<quint32> &script, std::size_t &position, WyRand &fallback)
        : m_script(&script), m_position(&position), m_fallback(&fallback)
    {
    }

    quint32 below(quint32 bound)
    {
        if (*m_position < m_script->size()) {
            const quint32 value = (*m_script)[(*m_position)++];
            Q_ASSERT(value < bound);
            return value;
        }
        return m_fallback->below(bound);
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
    void Randomize();

    // Replaces any earlier script; Randomize() leaves it in place.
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

RandomGenerator &Randomizer();
