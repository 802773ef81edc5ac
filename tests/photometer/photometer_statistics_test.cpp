// Statistics over many seeded readings. Seeds are fixed, so every run sees the same
// numbers; the tolerances are several standard errors so that a sound model passes
// for any seed and a wrong distribution does not.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "core/random_source.h"
#include "photometer/photometer.h"
#include "shell/phot_opts.h"

namespace zelt {
namespace {

struct Sample {
    double mean = 0.0;
    double variance = 0.0;  // unbiased
};

Sample Describe(const std::vector<double>& xs) {
    Sample s;
    for (double x : xs) s.mean += x;
    s.mean /= static_cast<double>(xs.size());
    for (double x : xs) s.variance += (x - s.mean) * (x - s.mean);
    s.variance /= static_cast<double>(xs.size() - 1);
    return s;
}

StarRecord MakeStar(Real v) {
    StarRecord s;
    s.Id = "STAT";
    s.V = v;
    return s;
}

void RunReading(Photometer& p) {
    while (p.Tick() != TickReadingDone) {
    }
}

class PhotometerStatistics : public ::testing::Test {
protected:
    void SetUp() override {
        SetDefaultOptions(opts);
        opts.SetBaseMagnitude(8.0L);
        RandomSource::Seed(0xC0FFEE);
    }
    void Settings(uint8_t secondsIndex, uint8_t integrations) {
        while (p.SecondsIndex != secondsIndex) p.NextSeconds();
        while (p.Integrations != integrations) p.NextIntegrations();
    }
    PhotOpts opts{};
    Photometer p;
};

// Star about 0.5 and sky about 0.04 a trial: a tick's count is the sum of two
// binomials of 5000 trials.
TEST_F(PhotometerStatistics, PhotonCountsOfATickAreBinomial) {
    opts.TruePhotonStatistics = 1;
    opts.SetSkyMagnitude(FilterV, 11.5L);
    const StarRecord star = MakeStar(8.75L);
    Settings(1, 1);
    p.PlaceStar(&star, 0.0L);

    constexpr int N = 2000;
    std::vector<double> counts;
    counts.reserve(N);
    for (int i = 0; i < N; ++i) {
        p.StartReading(opts);
        RunReading(p);
        counts.push_back(static_cast<double>(p.Total));
    }
    const double ps = static_cast<double>(p.StarProbability);
    const double pk = static_cast<double>(p.SkyProbability);
    ASSERT_NEAR(ps, 0.5, 0.01);
    ASSERT_NEAR(pk, 0.04, 0.001);
    const double mean = 5000.0 * (ps + pk);
    const double variance = 5000.0 * (ps * (1.0 - ps) + pk * (1.0 - pk));

    const Sample s = Describe(counts);
    EXPECT_NEAR(s.mean, mean, 5.0 * std::sqrt(variance / N));
    // The sample variance of a near-normal sample has relative error sqrt(2 / (N - 1)).
    EXPECT_NEAR(s.variance, variance, 5.0 * variance * std::sqrt(2.0 / (N - 1)));
    // Far below the mean (2705 against 1441): not Poisson counting.
    EXPECT_LT(s.variance, 0.75 * mean);
}

// The smooth model: one tick of 0.1 s with a known expectation, then the noise
// Round(2 sqrt(C) (u - 0.5)), uniform within +-sqrt(C).
TEST_F(PhotometerStatistics, SmoothModelNoiseIsUniformWithinRootCounts) {
    opts.SetSkyMagnitude(FilterV, 9.0L);  // 5000 x 10^-0.4 = 1990.5 a tick
    Settings(1, 1);
    p.StartReading(opts);
    const double c = std::nearbyint(static_cast<double>(p.SkyPerTick));
    p.StopReading();
    const double root = std::sqrt(c);

    constexpr int N = 20000;
    std::vector<double> noise;
    noise.reserve(N);
    std::array<int, 4> quarters{};
    for (int i = 0; i < N; ++i) {
        p.StartReading(opts);
        RunReading(p);
        const double n = static_cast<double>(p.Total) - c;
        noise.push_back(n);
        ASSERT_LE(std::fabs(n), root + 0.5) << i;
        const int q = static_cast<int>(std::floor((n + root) / (2.0 * root) * 4.0));
        ++quarters[q < 0 ? 0 : (q > 3 ? 3 : q)];
    }
    const Sample s = Describe(noise);
    const double variance = c / 3.0 + 1.0 / 12.0;  // uniform over +-root, then rounded
    EXPECT_NEAR(s.mean, 0.0, 5.0 * std::sqrt(variance / N));
    // Uniform: the sample variance has relative error sqrt(0.8 / N).
    EXPECT_NEAR(s.variance, variance, 5.0 * variance * std::sqrt(0.8 / N));
    // Each quarter of the range holds a quarter of the draws (binomial spread).
    for (int q : quarters) EXPECT_NEAR(q, N / 4.0, 5.0 * std::sqrt(N * 0.25 * 0.75));
    double lo = 0.0, hi = 0.0;
    for (double n : noise) { lo = std::min(lo, n); hi = std::max(hi, n); }
    EXPECT_LE(lo, -std::floor(root));
    EXPECT_GE(hi, std::floor(root));
}

// Sky reading, then star reading, many times over: the mean magnitude is the
// catalogue's within the standard error of the sample.
TEST_F(PhotometerStatistics, SkySubtractedMagnitudeIsUnbiased) {
    opts.TruePhotonStatistics = 1;
    const StarRecord star = MakeStar(12.0L);  // 126 counts a tick on a sky of 3.2
    Settings(2, 1);

    constexpr int N = 150;
    std::vector<double> magnitudes;
    for (int i = 0; i < N; ++i) {
        p.PlaceStar(nullptr, 0.0L);
        p.StartReading(opts);
        RunReading(p);
        p.PlaceStar(&star, 0.0L);
        p.StartReading(opts);
        RunReading(p);
        ASSERT_TRUE(p.MagnitudeValid);
        magnitudes.push_back(static_cast<double>(p.Magnitude));
    }
    const Sample s = Describe(magnitudes);
    // About 0.03 magnitude a reading from the counts.
    EXPECT_GT(std::sqrt(s.variance), 0.02);
    EXPECT_LT(std::sqrt(s.variance), 0.05);
    EXPECT_NEAR(s.mean, 12.0, 5.0 * std::sqrt(s.variance / N));
}

// S/N is sqrt(Total), and Total grows with the integration time.
TEST_F(PhotometerStatistics, SignalToNoiseGrowsAsRootOfIntegrationTime) {
    const StarRecord star = MakeStar(11.0L);
    for (bool photons : {false, true}) {
        opts.TruePhotonStatistics = photons ? 1 : 0;
        p.PlaceStar(&star, 0.0L);
        struct Setting { uint8_t seconds; uint8_t integrations; double time; } settings[] = {
            {2, 1, 1.0}, {2, 4, 4.0}, {3, 1, 10.0}, {3, 5, 50.0}};
        double reference = 0.0;
        for (const auto& set : settings) {
            Settings(set.seconds, set.integrations);
            std::vector<double> sn;
            for (int i = 0; i < 4; ++i) {
                p.StartReading(opts);
                RunReading(p);
                sn.push_back(static_cast<double>(p.SNRatio));
            }
            const double mean = Describe(sn).mean;
            if (set.time == 1.0) reference = mean;
            // At 1 s the S/N is about 56; its reading-to-reading spread is about 0.5.
            EXPECT_NEAR(mean / reference, std::sqrt(set.time), 0.03 * std::sqrt(set.time))
                << set.time << (photons ? " photons" : " smooth");
        }
    }
}

}  // namespace
}  // namespace zelt
