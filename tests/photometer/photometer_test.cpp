#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/random_source.h"
#include "photometer/photometer.h"
#include "shell/phot_opts.h"
#include "sky/star_catalog.h"

namespace zelt {
namespace {

constexpr Real Arcsec = 1.0L / 3600.0L;

StarRecord MakeStar(Real v, Real bv = 0.5L, Real ub = 0.25L) {
    StarRecord s;
    s.Id = "J0001+0001";
    s.Comment = "test star";
    s.V = v;
    s.BminusV = bv;
    s.UminusB = ub;
    return s;
}

// Ticks until the reading ends; the number of ticks taken.
int RunReading(Photometer& p) {
    for (int ticks = 1; ticks <= 6000; ++ticks)
        if (p.Tick() == TickReadingDone) return ticks;
    ADD_FAILURE() << "the reading did not end";
    return -1;
}

class PhotometerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDefaultOptions(opts);
        RandomSource::Seed(20240611);
    }
    // One second, one integration: ten ticks.
    void Settings(uint8_t secondsIndex, uint8_t integrations) {
        while (p.SecondsIndex != secondsIndex) p.NextSeconds();
        while (p.Integrations != integrations) p.NextIntegrations();
    }
    void PhotonModel(bool on) { opts.TruePhotonStatistics = on ? 1 : 0; }

    PhotOpts opts{};
    Photometer p;
};

TEST_F(PhotometerTest, StartsWithVTenSecondsThreeIntegrationsAndNoResults) {
    EXPECT_EQ(p.Filter, FilterV);
    EXPECT_EQ(p.SecondsIndex, 3);
    EXPECT_EQ(p.Seconds, 10.0L);
    EXPECT_EQ(p.Integrations, 3);
    EXPECT_FALSE(p.InProgress);
    EXPECT_FALSE(p.Star.has_value());
    EXPECT_EQ(p.SNRatio, 0.0L);
    EXPECT_FALSE(p.MagnitudeValid);
    for (Real m : p.SkyMean) EXPECT_EQ(m, 0.0L);
}

TEST_F(PhotometerTest, SettingButtonsCycle) {
    std::vector<Filter> filters;
    for (int i = 0; i < 3; ++i) { p.NextFilter(); filters.push_back(p.Filter); }
    EXPECT_EQ(filters, (std::vector<Filter>{FilterU, FilterB, FilterV}));

    const Real wantSeconds[] = {100.0L, 0.1L, 1.0L, 10.0L};
    const int wantIndex[] = {4, 1, 2, 3};
    for (int i = 0; i < 4; ++i) {
        p.NextSeconds();
        EXPECT_EQ(p.SecondsIndex, wantIndex[i]);
        EXPECT_EQ(p.Seconds, wantSeconds[i]);
    }
    while (p.SecondsIndex != 1) p.NextSeconds();
    EXPECT_EQ(p.Seconds, p.TimeStep);  // the same extended value

    std::vector<int> counts;
    for (int i = 0; i < 5; ++i) { p.NextIntegrations(); counts.push_back(p.Integrations); }
    EXPECT_EQ(counts, (std::vector<int>{4, 5, 1, 2, 3}));
}

TEST_F(PhotometerTest, ApertureFractionFallsLinearlyBetween21And39Arcseconds) {
    const StarRecord star = MakeStar(10.0L);
    struct Case { Real distance; Real fraction; bool skyOnly; } cases[] = {
        {0.0L, 1.0L, false},
        {20.9L * Arcsec, 1.0L, false},
        {24.0L * Arcsec, 5.0L / 6.0L, false},
        {30.0L * Arcsec, 0.5L, false},
        {38.9L * Arcsec, 0.1L / 18.0L, false},   // 0.0056, still above the threshold
        {38.98L * Arcsec, 0.02L / 18.0L, false},
        {38.99L * Arcsec, 0.01L / 18.0L, true},  // 0.00056 < 0.001
        {39.1L * Arcsec, 0.0L, true},
        {40.0L * Arcsec, 0.0L, true},
    };
    for (const auto& c : cases) {
        p.PlaceStar(&star, c.distance);
        EXPECT_NEAR(static_cast<double>(p.ApertureFraction), static_cast<double>(c.fraction), 1e-15)
            << static_cast<double>(c.distance / Arcsec);
        EXPECT_EQ(p.SkyOnly, c.skyOnly) << static_cast<double>(c.distance / Arcsec);
        ASSERT_TRUE(p.Star.has_value());  // kept even when too far out to add light
        EXPECT_EQ(p.Star->Id, "J0001+0001");
    }
    // The constants are built from the extended 1/120 degree.
    EXPECT_EQ(FullLightDistance, 0.7L * (1.0L / 120.0L));
    EXPECT_EQ(NoLightDistance, 1.3L * (1.0L / 120.0L));
    p.PlaceStar(&star, NoLightDistance);  // not beyond 39": the linear part, about 0
    EXPECT_EQ(p.ApertureFraction, (1.3L - NoLightDistance / (1.0L / 120.0L)) / 0.6L);
    EXPECT_TRUE(p.SkyOnly);

    p.PlaceStar(nullptr, 0.0L);
    EXPECT_FALSE(p.Star.has_value());
    EXPECT_EQ(p.ApertureFraction, 0.0L);
    EXPECT_TRUE(p.SkyOnly);
}

class PhotometerCatalogTest : public PhotometerTest {
protected:
    void SetUp() override {
        PhotometerTest::SetUp();
        catalogue.LoadText(
            "'NEAR' 1.0 40.0 9.0 0.5 0.2 0.0 0.0 0 0 0 0 0 'centre star'\n"
            "'OFF40' 1.5 40.0 11.0 0.5 0.2 0.0 0.0 0 0 0 0 0 'forty arcsec out'\n");
        RandomSource::Seed(7);
    }
    StarCatalog catalogue;
};

TEST_F(PhotometerCatalogTest, FindsTheNearestStarWithin45Arcseconds) {
    p.FindStar(1.0L, 40.0L, &catalogue);
    ASSERT_TRUE(p.Star.has_value());
    EXPECT_EQ(p.Star->Id, "NEAR");
    EXPECT_EQ(p.ApertureFraction, 1.0L);
    EXPECT_FALSE(p.SkyOnly);

    // 40" north: found and named, but adds no light.
    p.FindStar(1.5L, 40.0L + 40.0L * Arcsec, &catalogue);
    ASSERT_TRUE(p.Star.has_value());
    EXPECT_EQ(p.Star->Id, "OFF40");
    EXPECT_EQ(p.ApertureFraction, 0.0L);
    EXPECT_TRUE(p.SkyOnly);

    // 50" out: nothing found.
    p.FindStar(1.5L, 40.0L + 50.0L * Arcsec, &catalogue);
    EXPECT_FALSE(p.Star.has_value());
    EXPECT_TRUE(p.SkyOnly);
}

TEST_F(PhotometerCatalogTest, NoCatalogueKeepsTheStarAndAnEmptyOneGivesSky) {
    p.FindStar(1.0L, 40.0L, &catalogue);
    p.FindStar(5.0L, -10.0L, nullptr);
    ASSERT_TRUE(p.Star.has_value());
    EXPECT_EQ(p.Star->Id, "NEAR");
    EXPECT_EQ(p.ApertureFraction, 1.0L);
    EXPECT_FALSE(p.SkyOnly);

    StarCatalog notLoaded;
    p.StartReading(1.0L, 40.0L, &notLoaded, opts);
    EXPECT_FALSE(p.Star.has_value());
    EXPECT_TRUE(p.SkyOnly);
    EXPECT_EQ(p.StarProbability, 0.0L);
}

TEST_F(PhotometerCatalogTest, TheStarOutlivesTheNextFieldLoad) {
    p.FindStar(1.0L, 40.0L, &catalogue);
    catalogue.LoadText("'OTHER' 3.0 10.0 5.0 0.0 0.0 0.0 0.0 0 0 0 0 0 'another field'\n");
    ASSERT_TRUE(p.Star.has_value());
    EXPECT_EQ(p.Star->Id, "NEAR");
    EXPECT_EQ(p.Star->Comment, "centre star");
    EXPECT_EQ(p.Star->V, 9.0L);
}

TEST_F(PhotometerTest, StartCopiesOptionsAndSetsProbabilitiesByFilter) {
    opts.SetBaseMagnitude(8.0L);
    const StarRecord star = MakeStar(10.0L, 0.5L, 0.25L);
    const Real wantObject[] = {10.75L, 10.5L, 10.0L};  // U, B, V
    for (Filter f : {FilterU, FilterB, FilterV}) {
        while (p.Filter != f) p.NextFilter();
        p.PlaceStar(&star, 0.0L);
        p.StartReading(opts);
        EXPECT_TRUE(p.InProgress);
        EXPECT_EQ(p.BaseMagnitude, 8.0L);
        EXPECT_EQ(p.SkyMagnitude, opts.SkyMagnitudeValue(f));
        EXPECT_NEAR(static_cast<double>(p.ObjectMagnitude), static_cast<double>(wantObject[f]), 1e-15);
        EXPECT_NEAR(static_cast<double>(p.StarProbability),
                    std::pow(10.0, (static_cast<double>(wantObject[f]) - 8.0) / -2.5), 1e-15);
        EXPECT_NEAR(static_cast<double>(p.SkyProbability),
                    std::pow(10.0, (static_cast<double>(opts.SkyMagnitudeValue(f)) - 8.0) / -2.5), 1e-17);
        EXPECT_EQ(p.StarPerTick, p.StarProbability * 5000.0L);
        EXPECT_EQ(p.SkyPerTick, p.SkyProbability * 5000.0L);
        p.StopReading();
    }
    // Half the light at 30": probability halved; a star at the base magnitude gives 1.
    opts.SetBaseMagnitude(10.0L);
    p.PlaceStar(&star, 30.0L * Arcsec);
    p.StartReading(opts);
    EXPECT_NEAR(static_cast<double>(p.StarProbability), 0.5, 1e-15);
    p.StopReading();

    // A sky reading: the object is the sky.
    p.PlaceStar(nullptr, 0.0L);
    p.StartReading(opts);
    EXPECT_EQ(p.ObjectMagnitude, p.SkyMagnitude);
    EXPECT_EQ(p.StarProbability, 0.0L);
}

TEST_F(PhotometerTest, IntegrationLengthsInTicksFollowExtendedPrecision) {
    struct Case { uint8_t index; int ticks; } cases[] = {{1, 1}, {2, 10}, {3, 100}, {4, 1001}};
    for (const auto& c : cases) {
        Settings(c.index, 1);
        p.StartReading(opts);
        EXPECT_EQ(RunReading(p), c.ticks) << static_cast<double>(p.Seconds);
        EXPECT_GE(p.Elapsed, p.Seconds);
        EXPECT_EQ(p.Trials, 5000 * c.ticks);
    }
    // After 1000 ticks the sum of 0.1 is still just below 100.
    Real sum = 0.0L;
    for (int i = 0; i < 1000; ++i) sum = sum + 0.1L;
    EXPECT_LT(sum, 100.0L);
    EXPECT_NEAR(static_cast<double>(p.Elapsed), 100.1, 1e-12);
}

TEST_F(PhotometerTest, IntegrationsEndInTurnAndTrialsRunOverTheReading) {
    Settings(1, 5);
    p.StartReading(opts);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(p.Tick(), TickIntegrationDone);
        EXPECT_EQ(p.Completed, i);
        EXPECT_EQ(p.Counts, 0);
        EXPECT_EQ(p.Elapsed, 0.0L);
        EXPECT_TRUE(p.InProgress);
    }
    EXPECT_EQ(p.Tick(), TickReadingDone);
    EXPECT_FALSE(p.InProgress);
    EXPECT_EQ(p.Completed, 5);
    EXPECT_EQ(p.Trials, 25000);
    Counts64 sum = 0;
    for (Counts64 c : p.RawCounts) sum += c;
    EXPECT_EQ(p.Total, sum);
}

// Sky only, V sky 16.0 against base 8.0, 10 s: 3.1548 counts a tick, 315 after 100
// ticks, then one draw of noise within +-sqrt(315).
TEST_F(PhotometerTest, SmoothModelCountsTheExpectationAndAddsOneNoiseDraw) {
    Settings(3, 1);
    RandomSource::Seed(99);
    const Real u = RandomSource::Uniform();
    const Real next = RandomSource::Uniform();
    RandomSource::Seed(99);

    p.StartReading(opts);
    EXPECT_NEAR(static_cast<double>(p.SkyPerTick), 3.15478672240097, 1e-12);
    for (int i = 0; i < 99; ++i) ASSERT_EQ(p.Tick(), TickRunning);
    EXPECT_EQ(p.Counts, Round64(p.Expected));
    EXPECT_EQ(p.Counts, 312);
    ASSERT_EQ(p.Tick(), TickReadingDone);
    EXPECT_NEAR(static_cast<double>(p.Expected), 315.478672240097, 1e-9);

    const Counts64 noise = Round64(2.0L * std::sqrt(315.0L) * (u - 0.5L));
    EXPECT_EQ(p.RawCounts[0], 315 + noise);
    EXPECT_EQ(p.Total, 315 + noise);
    EXPECT_EQ(RandomSource::Uniform(), next);  // exactly one draw for the whole reading

    EXPECT_EQ(p.SkyMean[FilterV], static_cast<Real>(p.Total) / 10.0L);
    EXPECT_EQ(p.SkyMean[FilterU], 0.0L);
    EXPECT_EQ(p.SkyMean[FilterB], 0.0L);
    EXPECT_EQ(p.SNRatio, static_cast<Real>(p.Total) / std::sqrt(static_cast<Real>(p.Total)));
}

// Reference draws of the seeded generator: trial i uses draws 2i (star) and 2i + 1 (sky).
TEST_F(PhotometerTest, PhotonModelDrawsStarThenSkyAndAddsNoNoise) {
    PhotonModel(true);
    opts.SetBaseMagnitude(8.0L);
    opts.SetSkyMagnitude(FilterV, 8.5L);  // sky about 0.63 a trial
    const StarRecord star = MakeStar(10.0L);  // about 0.16 a trial
    Settings(1, 1);
    p.PlaceStar(&star, 0.0L);

    RandomSource::Seed(1234);
    p.StartReading(opts);  // draws nothing
    ASSERT_EQ(p.Tick(), TickReadingDone);

    RandomSource::Seed(1234);
    Counts64 starCount = 0, skyCount = 0;
    for (int i = 0; i < 5000; ++i) {
        if (RandomSource::Uniform() <= p.StarProbability) ++starCount;
        if (RandomSource::Uniform() <= p.SkyProbability) ++skyCount;
    }
    const Real next = RandomSource::Uniform();
    EXPECT_EQ(p.RawCounts[0], starCount + skyCount);

    // A second reading continues the stream right after the first one's 10 000 draws.
    p.StartReading(opts);
    p.Tick();
    RandomSource::Seed(1234);
    for (int i = 0; i < 10000; ++i) RandomSource::Uniform();
    EXPECT_EQ(next, RandomSource::Uniform());
}

// Two magnitudes brighter than the base: every trial counts, scaled to
// Round(5000 x 10^0.8) = 31548 a tick; a sky at the base magnitude gives exactly 5000;
// the integration gets one noise draw after its 10 000.
TEST_F(PhotometerTest, PhotonModelScalesABrightStarAndAddsItsNoise) {
    PhotonModel(true);
    opts.SetBaseMagnitude(8.0L);
    opts.SetSkyMagnitude(FilterV, 8.0L);
    const StarRecord star = MakeStar(6.0L);
    Settings(1, 2);
    p.PlaceStar(&star, 0.0L);

    RandomSource::Seed(55);
    std::vector<Real> noiseDraws;
    for (int integration = 0; integration < 2; ++integration) {
        for (int i = 0; i < 10000; ++i) RandomSource::Uniform();
        noiseDraws.push_back(RandomSource::Uniform());
    }
    RandomSource::Seed(55);
    p.StartReading(opts);
    EXPECT_EQ(p.SkyProbability, 1.0L);
    EXPECT_EQ(Round64(5000 * p.StarProbability), 31548);
    RunReading(p);
    for (int i = 0; i < 2; ++i) {
        const Counts64 noise = Round64(2.0L * std::sqrt(36548.0L) * (noiseDraws[i] - 0.5L));
        EXPECT_EQ(p.RawCounts[i], 36548 + noise);
        EXPECT_LE(std::abs(noise), 192);
    }
    EXPECT_EQ(p.Total, p.RawCounts[0] + p.RawCounts[1]);
}

// A star at the base magnitude has exactly one photon a trial: every trial counts,
// nothing is scaled and no noise is drawn (that is only for more than one a trial).
TEST_F(PhotometerTest, PhotonModelAtExactlyOneATrialCountsEveryTrialWithoutNoise) {
    PhotonModel(true);
    opts.SetBaseMagnitude(8.0L);
    opts.SetSkyMagnitude(FilterV, 60.0L);  // no sky photon in a lifetime
    const StarRecord star = MakeStar(8.0L);
    Settings(1, 1);
    p.PlaceStar(&star, 0.0L);

    RandomSource::Seed(77);
    for (int i = 0; i < 10000; ++i) RandomSource::Uniform();
    const Real next = RandomSource::Uniform();
    RandomSource::Seed(77);
    p.StartReading(opts);
    ASSERT_EQ(p.StarProbability, 1.0L);
    ASSERT_EQ(p.Tick(), TickReadingDone);
    EXPECT_EQ(p.RawCounts[0], 5000);
    EXPECT_EQ(RandomSource::Uniform(), next);
}

TEST_F(PhotometerTest, StarReadingSubtractsTheSkyOfItsOwnFilter) {
    const StarRecord star = MakeStar(10.0L);
    Settings(3, 3);

    // Before any V sky: star plus sky, and SkyMean untouched.
    p.PlaceStar(&star, 0.0L);
    p.StartReading(opts);
    RunReading(p);
    EXPECT_TRUE(p.MagnitudeValid);
    EXPECT_EQ(p.Magnitude, 8.0L - 2.5L * Log10(static_cast<Real>(p.Total) / p.Trials));
    for (Real m : p.SkyMean) EXPECT_EQ(m, 0.0L);

    // A sky reading in B leaves V without its sky, and the magnitude as it was.
    const Real starPlusSky = p.Magnitude;
    p.NextFilter();
    p.NextFilter();  // B
    p.PlaceStar(nullptr, 0.0L);
    p.StartReading(opts);
    RunReading(p);
    EXPECT_GT(p.SkyMean[FilterB], 0.0L);
    EXPECT_EQ(p.SkyMean[FilterV], 0.0L);
    EXPECT_EQ(p.Magnitude, starPlusSky);

    // V sky, then the star again: the sky's rate times 30 s is taken off.
    p.NextFilter();  // V
    p.StartReading(opts);
    RunReading(p);
    const Real skyV = p.SkyMean[FilterV];
    EXPECT_EQ(skyV, static_cast<Real>(p.Total) / 30.0L);
    p.PlaceStar(&star, 0.0L);
    p.StartReading(opts);
    RunReading(p);
    EXPECT_TRUE(p.MagnitudeValid);
    EXPECT_EQ(p.Magnitude, 8.0L - 2.5L * Log10((p.Total - 3 * 10.0L * skyV) / p.Trials));
    EXPECT_NEAR(static_cast<double>(p.Magnitude), 10.0, 0.01);
    EXPECT_EQ(p.SkyMean[FilterV], skyV);

    // In B the B sky measured earlier is the one taken off.
    p.NextFilter();
    p.NextFilter();  // B
    p.StartReading(opts);
    RunReading(p);
    EXPECT_EQ(p.Magnitude, 8.0L - 2.5L * Log10((p.Total - 3 * 10.0L * p.SkyMean[FilterB]) / p.Trials));
    EXPECT_NEAR(static_cast<double>(p.Magnitude), 10.5, 0.01);
}

TEST_F(PhotometerTest, AStarHalfInTheApertureMeasuresAbout075Fainter) {
    const StarRecord star = MakeStar(10.0L);
    Settings(3, 3);
    p.StartReading(opts);  // V sky first
    RunReading(p);
    p.PlaceStar(&star, 30.0L * Arcsec);
    p.StartReading(opts);
    RunReading(p);
    EXPECT_NEAR(static_cast<double>(p.Magnitude), 10.0 + 2.5 * std::log10(2.0), 0.01);
}

TEST_F(PhotometerTest, StoppingKeepsCompletedIntegrationsAndGivesNoResult) {
    Settings(2, 3);
    p.StartReading(opts);  // a sky reading
    for (int i = 0; i < 25; ++i) p.Tick();
    p.StopReading();
    EXPECT_FALSE(p.InProgress);
    EXPECT_EQ(p.Completed, 2);
    EXPECT_GT(p.RawCounts[0], 0);
    EXPECT_GT(p.RawCounts[1], 0);
    EXPECT_EQ(p.RawCounts[2], 0);
    EXPECT_EQ(p.Total, p.RawCounts[0] + p.RawCounts[1]);
    EXPECT_NEAR(static_cast<double>(p.Elapsed), 0.5, 1e-15);
    EXPECT_EQ(p.SNRatio, 0.0L);
    EXPECT_EQ(p.SkyMean[FilterV], 0.0L);

    // The next start clears the results.
    p.StartReading(opts);
    EXPECT_EQ(p.Completed, 0);
    EXPECT_EQ(p.Total, 0);
    EXPECT_EQ(p.Trials, 0);
    EXPECT_EQ(p.Elapsed, 0.0L);
    EXPECT_EQ(p.RawCounts[0], 0);
}

TEST_F(PhotometerTest, MeanPerSecondUsesTheSettingsInForce) {
    Settings(2, 2);
    p.StartReading(opts);
    RunReading(p);
    const Real total = static_cast<Real>(p.Total);
    EXPECT_EQ(p.MeanPerSecond(), total / 2.0L);
    p.NextIntegrations();  // 3
    p.NextSeconds();       // 10 s
    EXPECT_EQ(p.MeanPerSecond(), total / 30.0L);
}

TEST_F(PhotometerTest, AReadingThatCountsNothingHasNoSignalToNoise) {
    for (bool photons : {false, true}) {
        PhotonModel(photons);
        opts.SetSkyMagnitude(FilterU, 60.0L);  // no sky photon in a lifetime
        while (p.Filter != FilterU) p.NextFilter();
        Settings(1, 1);
        p.StartReading(opts);
        RunReading(p);
        EXPECT_EQ(p.Total, 0);
        EXPECT_EQ(p.SNRatio, 0.0L);
        EXPECT_EQ(p.SkyMean[FilterU], 0.0L);
        EXPECT_EQ(p.MeanPerSecond(), 0.0L);
    }
}

TEST_F(PhotometerTest, NoSignalAboveTheSkyGivesNoMagnitude) {
    // Photon model with the sky at the base magnitude: exactly 5000 sky counts a tick,
    // 50 000 in one second, and a star too faint ever to count.
    PhotonModel(true);
    opts.SetBaseMagnitude(8.0L);
    opts.SetSkyMagnitude(FilterV, 8.0L);
    const StarRecord faint = MakeStar(60.0L);
    const StarRecord bright = MakeStar(9.0L);
    Settings(2, 1);

    struct Case { Real skyMean; const char* what; } cases[] = {
        {50000.0L, "net count exactly zero"},
        {1e6L, "net count negative"},
    };
    for (const auto& c : cases) {
        p.PlaceStar(&bright, 0.0L);
        p.SkyMean[FilterV] = 0.0L;
        p.StartReading(opts);
        RunReading(p);
        ASSERT_TRUE(p.MagnitudeValid) << c.what;

        p.SkyMean[FilterV] = c.skyMean;
        p.PlaceStar(&faint, 0.0L);
        p.StartReading(opts);
        RunReading(p);
        EXPECT_EQ(p.Total, 50000) << c.what;
        EXPECT_FALSE(p.MagnitudeValid) << c.what;
        EXPECT_EQ(p.Magnitude, 0.0L) << c.what;
        EXPECT_EQ(p.SNRatio, 50000.0L / std::sqrt(50000.0L)) << c.what;
        EXPECT_EQ(p.SkyMean[FilterV], c.skyMean) << c.what;
    }
}

// 6 magnitudes above the base: 1.26 million counts a tick, 6.3 billion in 5 x 100 s.
TEST_F(PhotometerTest, CountsPastThe32BitRangeStayExact) {
    const StarRecord star = MakeStar(2.0L);
    Settings(4, 5);
    for (bool photons : {false, true}) {
        PhotonModel(photons);
        p.PlaceStar(&star, 0.0L);
        p.StartReading(opts);
        EXPECT_EQ(RunReading(p), 5005);
        const Real rate = 5000.0L * (p.StarProbability + p.SkyProbability);
        EXPECT_GT(p.Total, Counts64{std::numeric_limits<int32_t>::max()});
        EXPECT_NEAR(static_cast<double>(p.Total), static_cast<double>(5005 * rate),
                    5 * std::sqrt(static_cast<double>(5005 * rate)));
        Counts64 sum = 0;
        for (Counts64 c : p.RawCounts) {
            EXPECT_GT(c, 1000000000);
            sum += c;
        }
        EXPECT_EQ(p.Total, sum);
        EXPECT_EQ(p.Trials, 25025000);
        EXPECT_NEAR(static_cast<double>(p.SNRatio), std::sqrt(static_cast<double>(p.Total)), 1e-3);
        EXPECT_NEAR(static_cast<double>(p.Magnitude), 2.0, 0.001);
    }
}

// A base magnitude typed absurdly (1e99) makes every probability infinite: the counts
// saturate instead of wrapping (the noise then takes a little off each integration).
TEST_F(PhotometerTest, AbsurdMagnitudesSaturateTheCounts) {
    opts.SetBaseMagnitude(1e99L);
    const StarRecord star = MakeStar(10.0L);
    Settings(1, 5);
    for (bool photons : {false, true}) {
        PhotonModel(photons);
        p.PlaceStar(&star, 0.0L);
        p.StartReading(opts);
        RunReading(p);
        EXPECT_EQ(p.Total, std::numeric_limits<Counts64>::max());
        for (Counts64 c : p.RawCounts) EXPECT_GT(c, std::numeric_limits<Counts64>::max() / 2);
        EXPECT_TRUE(std::isfinite(p.SNRatio));
        EXPECT_GT(p.SNRatio, 0.0L);
    }
}

}  // namespace
}  // namespace zelt
