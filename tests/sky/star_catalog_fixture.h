#pragma once
// A private temporary folder for star field files written by the tests.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace zelt::testing_sky {

class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> serial{0};
        path_ = std::filesystem::temp_directory_path() /
                ("zelt-sky-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder with its trailing separator, as the options' directory carries it.
    std::string Dir() const { return path_.string() + "/"; }
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::string full = Dir() + name;
        std::ofstream out(full, std::ios::binary);
        out << bytes;
        return full;
    }

private:
    std::filesystem::path path_;
};

}  // namespace zelt::testing_sky
