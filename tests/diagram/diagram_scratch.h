#pragma once
// A private working directory for the diagram's tests, holding a copy of the
// program's data, and a maker of finished readings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "photometer/reading.h"
#include "support/scratch_folder.h"

namespace zelt::diagram_test {

namespace fs = std::filesystem;

using test_support::ReadAll;
using test_support::WriteAll;

class DataScratch : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        dir_ = test_support::MakeScratchFolder("zelt-diagram");
        fs::copy(ZELT_DATA, dir_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(previous_);
        test_support::RemoveScratchFolder(dir_);
    }
    const fs::path& Dir() const { return dir_; }

private:
    fs::path previous_, dir_;
};

// A finished star reading of `id` in a filter with the magnitude given.
inline Reading StarReading(const std::string& id, Filter filter, Real magnitude, Real ra = 8.5L,
                           Real dec = 19.5L) {
    Reading r;
    r.Filter = filter;
    r.Completed = r.Integrations = 3;
    r.SkyOnly = false;
    r.Star = ReadingStar{id, "member", ra, dec};
    r.Magnitude = magnitude;
    r.MagnitudeValid = true;
    r.FieldTitle = "NGC 2632";
    return r;
}

}  // namespace zelt::diagram_test
