// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Statistical tests for comparing random outcomes with what they should be: p-values of
// the χ² and Kolmogorov distributions, two-sample tests of whole numbers, and the
// Mahalanobis tests of a sample of vectors against a known mean and covariance. Written
// out here so that a test's verdict depends on nothing but its own arithmetic.

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace SampleTests {

// Q(a, x) = Γ(a, x) / Γ(a), the regularised upper incomplete gamma function: the series
// below a + 1, Lentz's continued fraction above (Numerical Recipes, 6.2).
inline double upperGammaRatio(double a, double x)
{
    if (x <= 0)
        return 1;
    const double logPrefactor = -x + a * std::log(x) - std::lgamma(a);
    constexpr double epsilon = 1e-15;
    constexpr int steps = 10000;
    if (x < a + 1) {
        double term = 1 / a;
        double sum = term;
        for (int n = 1; n < steps && std::abs(term) > std::abs(sum) * epsilon; ++n) {
            term *= x / (a + n);
            sum += term;
        }
        return std::max(0.0, 1 - sum * std::exp(logPrefactor));
    }
    constexpr double tiny = std::numeric_limits<double>::min() / epsilon;
    double b = x + 1 - a;
    double c = 1 / tiny;
    double d = 1 / b;
    double h = d;
    for (int i = 1; i < steps; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        d = std::abs(d) < tiny ? tiny : d;
        c = b + an / c;
        c = std::abs(c) < tiny ? tiny : c;
        d = 1 / d;
        const double step = d * c;
        h *= step;
        if (std::abs(step - 1) < epsilon)
            break;
    }
    return std::exp(logPrefactor) * h;
}

// The probability that a χ² variable of the given degrees of freedom exceeds x.
inline double chiSquareSurvival(double x, int degrees)
{
    return upperGammaRatio(degrees / 2.0, x / 2.0);
}

// The probability that Kolmogorov's limit distribution exceeds lambda:
// 2 Σ (−1)^(j−1) exp(−2 j² λ²), which converges fast except near 0, where it is 1.
inline double kolmogorovSurvival(double lambda)
{
    if (lambda < 0.2)
        return 1;
    double sum = 0;
    double sign = 2;
    for (int j = 1; j <= 100; ++j) {
        const double term = sign * std::exp(-2.0 * j * j * lambda * lambda);
        sum += term;
        if (std::abs(term) <= 1e-12 * std::abs(sum))
            break;
        sign = -sign;
    }
    return std::clamp(sum, 0.0, 1.0);
}

// Kolmogorov–Smirnov: the p-value that two samples come from one distribution, from the
// largest distance of their empirical distribution functions, with Stephens' correction
// for finite samples. Ties between the samples are stepped over together; with many
// ties (a distribution of few values) the test is conservative, never too strict.
inline double kolmogorovSmirnov(std::vector<qint64> a, std::vector<qint64> b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    const double na = double(a.size());
    const double nb = double(b.size());
    std::size_t i = 0;
    std::size_t j = 0;
    double distance = 0;
    while (i < a.size() && j < b.size()) {
        const qint64 value = std::min(a[i], b[j]);
        while (i < a.size() && a[i] == value)
            ++i;
        while (j < b.size() && b[j] == value)
            ++j;
        distance = std::max(distance, std::abs(double(i) / na - double(j) / nb));
    }
    const double effective = std::sqrt(na * nb / (na + nb));
    return kolmogorovSurvival((effective + 0.12 + 0.11 / effective) * distance);
}

// The two-sample χ² over bins of (count in a, count in b), a and b holding na and nb
// values: the p-value that both come from one distribution. Fewer than two bins cannot
// differ, and p is 1.
inline double twoSampleChiSquare(const std::vector<std::pair<double, double>> &bins, double na, double nb)
{
    if (bins.size() < 2)
        return 1;
    const double total = na + nb;
    double statistic = 0;
    for (const auto &[inA, inB] : bins) {
        const double expectedA = na * (inA + inB) / total;
        const double expectedB = nb * (inA + inB) / total;
        statistic += (inA - expectedA) * (inA - expectedA) / expectedA
            + (inB - expectedB) * (inB - expectedB) / expectedB;
    }
    return chiSquareSurvival(statistic, int(bins.size()) - 1);
}

// χ² over quantile bins: the p-value that two samples of whole numbers come from one
// distribution. The bins are runs of neighbouring values (a value is never split), each
// closed once it holds a tenth of the pooled sample; a value that alone fills a bin gets
// one of its own, so that the few values beside a common one are not lost in its bin.
// Every bin expects at least five from each sample, so that the χ² approximation holds.
// With all values in one bin the samples cannot differ, and p is 1.
inline double quantileBinsChiSquare(const std::vector<qint64> &a, const std::vector<qint64> &b)
{
    std::map<qint64, std::pair<double, double>> counts;
    for (const qint64 value : a)
        ++counts[value].first;
    for (const qint64 value : b)
        ++counts[value].second;
    const double na = double(a.size());
    const double nb = double(b.size());
    const double total = na + nb;
    const double fewestPerBin = 5 * total / std::min(na, nb);
    const double perBin = std::max(total / 10, fewestPerBin);

    std::vector<std::pair<double, double>> bins;
    std::pair<double, double> open{0, 0};
    for (const auto &[value, count] : counts) {
        if (count.first + count.second >= perBin && open.first + open.second >= fewestPerBin) {
            bins.push_back(open);
            open = {0, 0};
        }
        open.first += count.first;
        open.second += count.second;
        if (open.first + open.second >= perBin) {
            bins.push_back(open);
            open = {0, 0};
        }
    }
    if (open.first + open.second > 0) {
        if (bins.empty())
            return 1;
        bins.back().first += open.first;
        bins.back().second += open.second;
    }
    return twoSampleChiSquare(bins, na, nb);
}

using Vector = std::vector<double>;
using Matrix = std::vector<Vector>;

// The lower triangular L with L·Lᵀ = m, or nothing when m is not positive definite.
inline std::optional<Matrix> choleskyFactor(const Matrix &m)
{
    const std::size_t n = m.size();
    Matrix l(n, Vector(n, 0.0));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j <= i; ++j) {
            double sum = m[i][j];
            for (std::size_t k = 0; k < j; ++k)
                sum -= l[i][k] * l[j][k];
            if (i == j) {
                if (!(sum > 0))
                    return std::nullopt;
                l[i][i] = std::sqrt(sum);
            } else {
                l[i][j] = sum / l[j][j];
            }
        }
    }
    return l;
}

// L⁻¹·v for a lower triangular L.
inline Vector solveLower(const Matrix &l, Vector v)
{
    for (std::size_t i = 0; i < v.size(); ++i) {
        for (std::size_t k = 0; k < i; ++k)
            v[i] -= l[i][k] * v[k];
        v[i] /= l[i][i];
    }
    return v;
}

// n·(x̄ − µ)ᵀ W⁻¹ (x̄ − µ) for the mean x̄ of n vectors and a covariance W of one of
// them, given W's Cholesky factor: χ² with as many degrees as the vectors have entries.
inline double mahalanobis(const Vector &meanOfSample, const Vector &mean, const Matrix &factor, double n)
{
    Vector difference(mean.size());
    for (std::size_t i = 0; i < mean.size(); ++i)
        difference[i] = meanOfSample[i] - mean[i];
    double statistic = 0;
    for (const double u : solveLower(factor, difference))
        statistic += u * u;
    return n * statistic;
}

// Whether a sample of vectors has the given mean, the covariance of one vector being
// known: Mahalanobis χ² of the sample's mean, with as many degrees as the vectors have
// entries. Nothing when the covariance is not positive definite.
inline std::optional<double> meanTest(const std::vector<Vector> &sample, const Vector &mean, const Matrix &covariance)
{
    const std::optional<Matrix> factor = choleskyFactor(covariance);
    if (!factor)
        return std::nullopt;
    const double n = double(sample.size());
    Vector sampleMean(mean.size(), 0.0);
    for (const Vector &x : sample) {
        for (std::size_t i = 0; i < mean.size(); ++i)
            sampleMean[i] += x[i] / n;
    }
    return chiSquareSurvival(mahalanobis(sampleMean, mean, *factor, n), int(mean.size()));
}

// Whether a sample of vectors with the given mean has the given covariance.
//
// Each vector whitened, y = L⁻¹(x − µ) with L·Lᵀ the covariance, has E[y·yᵀ] = I exactly,
// whatever the distribution. So the products yᵢ·yⱼ (i ≤ j) of the vectors are a sample
// whose mean must be the identity's entries; Hotelling's test of that mean, with their
// covariance estimated from the sample itself (as their fourth moments are not known), is
// χ² with d(d + 1)/2 degrees for large samples. That estimate needs every entry to vary
// in many of the vectors: an entry that is mostly 0 with rare jumps makes it, and the
// test, wrong. Nothing when a covariance is not positive definite.
inline std::optional<double> covarianceTest(const std::vector<Vector> &sample, const Vector &mean,
                                            const Matrix &covariance)
{
    const std::optional<Matrix> factor = choleskyFactor(covariance);
    if (!factor)
        return std::nullopt;
    const std::size_t d = mean.size();
    const std::size_t products = d * (d + 1) / 2;
    std::vector<Vector> outer;
    outer.reserve(sample.size());
    for (const Vector &x : sample) {
        Vector centred(d);
        for (std::size_t i = 0; i < d; ++i)
            centred[i] = x[i] - mean[i];
        const Vector y = solveLower(*factor, centred);
        Vector z;
        z.reserve(products);
        for (std::size_t i = 0; i < d; ++i) {
            for (std::size_t j = i; j < d; ++j)
                z.push_back(y[i] * y[j]);
        }
        outer.push_back(std::move(z));
    }
    Vector identity;
    for (std::size_t i = 0; i < d; ++i) {
        for (std::size_t j = i; j < d; ++j)
            identity.push_back(i == j ? 1 : 0);
    }

    const double n = double(sample.size());
    Vector outerMean(products, 0.0);
    for (const Vector &z : outer) {
        for (std::size_t k = 0; k < products; ++k)
            outerMean[k] += z[k] / n;
    }
    Matrix outerCovariance(products, Vector(products, 0.0));
    for (const Vector &z : outer) {
        for (std::size_t k = 0; k < products; ++k) {
            for (std::size_t l = 0; l <= k; ++l)
                outerCovariance[k][l] += (z[k] - outerMean[k]) * (z[l] - outerMean[l]) / (n - 1);
        }
    }
    for (std::size_t k = 0; k < products; ++k) {
        for (std::size_t l = 0; l < k; ++l)
            outerCovariance[l][k] = outerCovariance[k][l];
    }
    const std::optional<Matrix> outerFactor = choleskyFactor(outerCovariance);
    if (!outerFactor)
        return std::nullopt;
    return chiSquareSurvival(mahalanobis(outerMean, identity, *outerFactor, n), int(products));
}

} // namespace SampleTests
