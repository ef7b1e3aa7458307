// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <istream>
#include <ostream>

// Boost's uniform_01.hpp includes <iostream> where <istream> and <ostream> would do, and
// <iostream> puts the standard streams' initialiser into every program that links it: 0.4 MiB
// more at the game's start, for streams it never uses. Its include guard keeps it out here.
#if defined(__GLIBCXX__) && !defined(_GLIBCXX_IOSTREAM)
#define _GLIBCXX_IOSTREAM 1 // NOLINT(bugprone-reserved-identifier): the library's own guard
#define KUGRA_KEPT_OUT_IOSTREAM
#endif
#include <boost/random/binomial_distribution.hpp>
#ifdef KUGRA_KEPT_OUT_IOSTREAM
#undef _GLIBCXX_IOSTREAM
#undef KUGRA_KEPT_OUT_IOSTREAM
#endif

// Boost.Random's binomial sampler asks for a uniform random bit generator. This one gives
// the top 53 bits of the generator's values, so that Boost's uniform doubles are exactly the
// grid k / 2^53, and it never gives 0: Boost's BTRD divides by 0.5 - |U - 0.5| and would
// divide by zero for U = 0. Leaving out that one value of 2^53 shifts no probability by
// more than 2^-53, less than the doubles of the algorithm can tell apart anyway.
template<class Rng>
class BinomialBits {
public:
    using result_type = quint64;

    explicit BinomialBits(Rng &rng) : m_rng(&rng) {}

    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return (quint64(1) << 53) - 1; }

    result_type operator()()
    {
        for (;;) {
            if (const quint64 bits = m_rng->next() >> 11)
                return bits;
        }
    }

private:
    Rng *m_rng;
};

// Number of successes in n independent trials of probability p (0 <= p <= 1), n up to 2^40.
// Boost's binomial_distribution: inversion where (n + 1) min(p, 1 - p) < 11, else
// Hörmann's BTRD (transformed rejection with a decomposition), exact up to its doubles: its
// final test adds (n + 1) ln(...) terms whose rounding grows with n, about 2e-7 in a
// logarithm at n = 2^31 (1e-4 at 2^40), far below what any sample of ours could show.
template<class Rng>
qint64 sampleBinomial(Rng &rng, qint64 n, double p)
{
    Q_ASSERT(n >= 0 && p >= 0.0 && p <= 1.0);
    if (n == 0 || p == 0.0)
        return 0;
    if (p == 1.0)
        return n;
    BinomialBits<Rng> bits(rng);
    return boost::random::binomial_distribution<qint64, double>(n, p)(bits);
}
