// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/rtl/random.h"

#include <QtGlobal>

// Where the plays of a long run draw their numbers from.
//   generator()   what the plays draw from
//   handBack()    before anything else may draw: the run's draws so far become visible
//   takeBack()    after others may have drawn: the run goes on from there

// All plays from the generator that the handlers draw from too (a test's script): the
// run works on a copy and hands it back before anything else can draw.
template<class Rng>
class SharedStream {
public:
    explicit SharedStream(Rng &shared) : m_shared(shared), m_local(shared) {}

    Rng &generator() { return m_local; }
    void handBack() { m_shared = m_local; }
    void takeBack() { m_local = m_shared; }

private:
    Rng &m_shared;
    Rng m_local;
};

// A generator of the run's own, seeded with one value of the program's, so that the
// handlers inside the run's pumps draw as they would without it.
class OwnStream {
public:
    explicit OwnStream(WyRand &program) : m_own(program.next()) {}

    WyRand &generator() { return m_own; }
    static void handBack() {}
    static void takeBack() {}

private:
    WyRand m_own;
};
