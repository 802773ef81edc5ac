#pragma once
// The part of Google Benchmark's interface the benchmarks under bench/ use, for the
// browser edition's build (Emscripten has no build of the library): each benchmark
// runs until it has taken half a second, and its time a iteration is printed in the
// library's own table format, so that the two builds' figures sit side by side.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace benchmark {

enum TimeUnit { kNanosecond, kMicrosecond, kMillisecond };

class State {
public:
    State(int64_t iterations, int64_t arg) : max_(iterations), arg_(arg) {}
    struct Iterator {
        State* s;
        int64_t n;
        bool operator!=(const Iterator&) const { return n < s->max_; }
        void operator++() { ++n; }
        int operator*() const { return 0; }
    };
    Iterator begin() {
        start_ = Clock::now();
        return {this, 0};
    }
    Iterator end() {
        return {this, max_};
    }
    void PauseTiming() { paused_ = Clock::now(); }
    void ResumeTiming() { excluded_ += Clock::now() - paused_; }
    int64_t range(int) const { return arg_; }
    int64_t iterations() const { return max_; }
    void SetItemsProcessed(int64_t) {}
    void SetLabel(const std::string& label) { label_ = label; }
    double Seconds() const {
        return std::chrono::duration<double>(Clock::now() - start_ - excluded_).count();
    }
    const std::string& Label() const { return label_; }

private:
    using Clock = std::chrono::steady_clock;
    int64_t max_, arg_;
    Clock::time_point start_{}, paused_{};
    Clock::duration excluded_{};
    std::string label_;
};

template <class T>
inline void DoNotOptimize(const T& value) {
    asm volatile("" : : "r"(&value) : "memory");
}

namespace internal {
struct Benchmark {
    std::string name;
    void (*fn)(State&);
    std::vector<int64_t> args;
    TimeUnit unit = kNanosecond;
    Benchmark* Arg(int64_t a) { args.push_back(a); return this; }
    Benchmark* Unit(TimeUnit u) { unit = u; return this; }
};
inline std::vector<Benchmark*>& All() {
    static std::vector<Benchmark*> all;
    return all;
}
inline Benchmark* Register(const char* name, void (*fn)(State&)) {
    All().push_back(new Benchmark{name, fn});
    return All().back();
}
inline int RunAll() {
    std::printf("%-40s %15s %12s\n", "Benchmark", "Time", "Iterations");
    for (Benchmark* b : All()) {
        std::vector<int64_t> args = b->args.empty() ? std::vector<int64_t>{0} : b->args;
        for (int64_t arg : args) {
            int64_t n = 1;
            double seconds = 0;
            std::string label;
            for (;;) {
                State s(n, arg);
                b->fn(s);
                seconds = s.Seconds();
                label = s.Label();
                if (seconds >= 0.5 || n >= (int64_t{1} << 40)) break;
                n = seconds <= 0 ? n * 10 : std::max(n * 2, static_cast<int64_t>(n * 0.6 / seconds));
            }
            const double scale = b->unit == kMillisecond ? 1e3 : b->unit == kMicrosecond ? 1e6 : 1e9;
            const char* unit = b->unit == kMillisecond ? "ms" : b->unit == kMicrosecond ? "us" : "ns";
            std::string name = b->name + (b->args.empty() ? "" : "/" + std::to_string(arg));
            std::printf("%-40s %12.0f %s %12lld %s\n", name.c_str(), seconds / n * scale, unit,
                        static_cast<long long>(n), label.c_str());
        }
    }
    return 0;
}
}  // namespace internal
}  // namespace benchmark

#define BENCHMARK_CONCAT2(a, b) a##b
#define BENCHMARK_CONCAT(a, b) BENCHMARK_CONCAT2(a, b)
#define BENCHMARK(fn) \
    static ::benchmark::internal::Benchmark* BENCHMARK_CONCAT(bench_, __LINE__) = ::benchmark::internal::Register(#fn, fn)
#define BENCHMARK_MAIN() \
    int main() { return ::benchmark::internal::RunAll(); }
