#pragma once

// The demo generator's own pseudo-random numbers: SplitMix64 and integer-only derivations, so a
// seed gives the same plant day on every machine and library version (std:: distributions are
// free to differ between implementations).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace r10::plantdb::demo {

class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, bound), without modulo bias.
    std::uint64_t below(std::uint64_t bound) {
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
        std::uint64_t value = next();
        while (value >= limit)
            value = next();
        return value % bound;
    }

    // Uniform in [low, high].
    int between(int low, int high) {
        return low + static_cast<int>(below(static_cast<std::uint64_t>(high - low) + 1));
    }

    // Uniform in [0, 1) with 53 bits.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

    bool chance(double probability) { return unit() < probability; }

    // Approximately normal (sum of twelve uniforms): only arithmetic, so exactly reproducible.
    double normal(double mean, double deviation) {
        double sum = 0;
        for (int i = 0; i < 12; ++i)
            sum += unit();
        return mean + (sum - 6.0) * deviation;
    }

    template <typename T> const T& pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(below(items.size()))];
    }

private:
    std::uint64_t state_;
};

} // namespace r10::plantdb::demo
