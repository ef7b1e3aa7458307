// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <cstddef>
#include <utility>
#include <vector>

// PCG32 (XSH-RR): 64-bit state, 32-bit output, seeded as in O'Neill's reference.
// The draw loops call it millions of times, so the hot paths stay inline.
class Pcg32 {
public:
    explicit Pcg32(quint64 seed = 0x853c49e6748fea9bULL, quint64 stream = 0xda3e39cb94b95bdbULL)
    {
        this->seed(seed, stream);
    }

    void seed(quint64 seed, quint64 stream = 0xda3e39cb94b95bdbULL)
    {
        m_state = 0;
        m_increment = (stream << 1) | 1;
        next();
        m_state += seed;
        next();
    }

    quint32 next()
    {
        const quint64 old = m_state;
        m_state = old * 6364136223846793005ULL + m_increment;
        const auto xorShifted = quint32(((old >> 18) ^ old) >> 27);
        const auto rotation = quint32(old >> 59);
        return (xorShifted >> rotation) | (xorShifted << (-rotation & 31));
    }

    // Uniform in 0..bound-1 (Lemire's method: a multiply, and a division only on the
    // rare path that decides whether to reject). A bound of 0 gives 0.
    quint32 below(quint32 bound)
    {
        quint64 product = quint64(next()) * bound;
        auto low = quint32(product);
        if (low < bound) {
            const quint32 threshold = -bound % bound;
            while (low < threshold) {
                product = quint64(next()) * bound;
                low = quint32(product);
            }
        }
        return quint32(product >> 32);
    }

private:
    quint64 m_state = 0;
    quint64 m_increment = 1;
};

// Lets tests decide the draws: plays back a script of below() results, then hands
// over to the generator it wraps.
class ScriptedRandom {
public:
    ScriptedRandom(const std::vector<quint32> &script, std::size_t &position, Pcg32 &fallback)
        : m_script(script), m_position(position), m_fallback(fallback)
    {
    }

    quint32 below(quint32 bound)
    {
        if (m_position < m_script.size()) {
            const quint32 value = m_script[m_position++];
            Q_ASSERT(value < bound);
            return value;
        }
        return m_fallback.below(bound);
    }

private:
    const std::vector<quint32> &m_script;
    std::size_t &m_position;
    Pcg32 &m_fallback;
};

// The program's generator, seeded once per run from the clock.
class RandomGenerator {
public:
    void Randomize();

    quint32 Random(quint32 bound)
    {
        if (isScripted())
            return ScriptedRandom(m_script, m_position, m_generator).below(bound);
        return m_generator.below(bound);
    }

    // Replaces any earlier script; Randomize() leaves it in place.
    void setScriptForTesting(std::vector<quint32> script)
    {
        m_script = std::move(script);
        m_position = 0;
    }

    bool isScripted() const { return m_position < m_script.size(); }

    // Calls f(Pcg32 &) or f(ScriptedRandom &), so that a hot loop is compiled for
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
    Pcg32 m_generator;
    std::vector<quint32> m_script;
    std::size_t m_position = 0;
};

RandomGenerator &Randomizer();
