// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The long run written out once, step by step, as a player would follow its rules by
// hand: one play after another, the pump in every play, each field's hits counted
// number by number, each amount added on its own. No stretch is played at once, no
// counts are packed, and nothing of the engine is used, not even its tables or its
// rounding, so that a rule changed in one of the engine's paths alone shows up as a
// difference from this.
//
// The game holds the balance at the ends of its signed 32-bit range and the counters at
// the top of their unsigned 64-bit range rather than letting them wrap; so does this.

#include "game/numberset.h"
#include "game/statistics.h"
#include "platform/rtl/exceptions.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <limits>
#include <vector>

namespace LongRunModel {

inline constexpr qint32 LowestPlayableBalance = -10000;
inline constexpr qint32 Fee = 10;
inline constexpr int Fields = 6;
inline constexpr int Drawn = 6;
inline constexpr quint32 NumbersInTheDrum = 49;

// The game state a run plays on, and what the count text and the bar hold. Handlers
// running inside the pumps share all of it.
struct Game {
    qint32 balance = 0;
    GameStatistics statistics;
    TipSets tips;
    qint32 scale = 1;             // the play count the count text reads
    bool scaleUnreadable = false; // the count text is no number
    bool cancelRequested = false;
    int gauge = -1; // -1 until something sets the bar

    qint32 readScale() const
    {
        if (scaleUnreadable)
            throw EConvertError::notAnInteger(QStringLiteral("halt"));
        return scale;
    }
};

// One amount added to the balance, held within its range.
inline qint32 addToBalance(qint32 balance, qint64 amount)
{
    const qint64 sum = qint64(balance) + amount;
    return qint32(std::clamp<qint64>(sum, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

inline void countOne(quint64 &counter)
{
    if (counter < std::numeric_limits<quint64>::max())
        ++counter;
}

// balance / 10 in extended precision, rounded to the nearest whole number with halves
// to the even neighbour (the default rounding mode). A tenth of a 32-bit number lies
// nowhere near a half unless it is one, and halves are exact in binary.
inline qint32 tenthRounded(qint32 balance)
{
    return qint32(std::nearbyint(static_cast<long double>(balance) / 10.0L));
}

// 10 to the power hits − 1, from three hits on.
inline qint64 prizeFor(int hits)
{
    if (hits < 3)
        return 0;
    qint64 prize = 1;
    for (int k = 1; k < hits; ++k)
        prize *= 10;
    return prize;
}

// play / scale × 100 in extended precision, rounded as above, shown within 0..100.
inline int progressOf(qint64 play, qint32 scale)
{
    if (scale == 0)
        throw EZeroDivide();
    const long double percent = static_cast<long double>(play) / static_cast<long double>(scale) * 100.0L;
    return int(std::clamp(std::nearbyint(percent), 0.0L, 100.0L));
}

// The generator as the rules ask it: a whole number below a bound, here taken from a
// script of values. Running out of script is a fault of the test.
class ScriptedGenerator {
public:
    explicit ScriptedGenerator(const std::vector<quint32> &script) : m_script(&script) {}

    quint32 below(quint32 bound)
    {
        if (m_position >= m_script->size() || (*m_script)[m_position] >= bound)
            qFatal("the model's script ran out or went out of range at value %zu", m_position);
        return (*m_script)[m_position++];
    }
    std::size_t position() const { return m_position; }

private:
    const std::vector<quint32> *m_script;
    std::size_t m_position = 0;
};

// What the rules ask of a generator: a whole number below a bound. A script above, or
// any random generator with the same call.
template<class G>
concept NumberSource = requires(G generator, quint32 bound)
{
    {
        generator.below(bound)
        } -> std::convertible_to<quint32>;
};

// Up to plays plays on game. pump(i, game) is the processing of pending messages in
// play i, whatever it lets run; a run with nothing pending makes it do nothing.
template<NumberSource Generator, class Pump>
void playLongRun(qint64 plays, Game &game, Generator &generator, Pump &&pump)
{
    for (qint64 i = 1; i <= plays; ++i) {
        if (game.balance < LowestPlayableBalance)
            return;
        if (game.balance < 0)
            game.balance = addToBalance(game.balance, tenthRounded(game.balance));
        game.gauge = progressOf(i, game.readScale());
        pump(i, game);
        if (game.cancelRequested)
            return;

        NumberSet drawn;
        countOne(game.statistics[1]);
        game.balance = addToBalance(game.balance, -Fee);
        for (int k = 0; k < Drawn; ++k) {
            int number = int(generator.below(NumbersInTheDrum)) + 1;
            while (drawn.contains(number))
                number = int(generator.below(NumbersInTheDrum)) + 1;
            drawn.include(number);
        }

        std::array<int, Fields + 1> hits{}; // by field 1..6
        for (int g = 1; g <= Fields; ++g) {
            int &fieldHits = hits[std::size_t(g)];
            for (int n = 1; n <= int(NumbersInTheDrum); ++n) {
                if (drawn.contains(n) && game.tips[g].contains(n))
                    ++fieldHits;
            }
        }

        for (int g = 1; g <= Fields; ++g) {
            const int fieldHits = hits[std::size_t(g)];
            if (fieldHits >= 3)
                game.balance = addToBalance(game.balance, prizeFor(fieldHits));
            countOne(game.statistics[fieldHits + 2]);
        }
    }
}

} // namespace LongRunModel
