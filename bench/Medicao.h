#pragma once
// Timing and memory readings shared by the benchmarks.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace bench {

// Wall-clock seconds f takes.
inline double segundos(const std::function<void()>& f)
{
    const auto inicio = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

// The best of `rodadas` runs of f, in seconds.
inline double melhor(const std::function<void()>& f, int rodadas)
{
    double m = 1e300;
    for (int i = 0; i < rodadas; ++i)
        m = std::min(m, segundos(f));
    return m;
}

// The peak resident memory of this process so far.
inline long picoMemoriaKiB()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

inline long picoMemoriaMb()
{
    return picoMemoriaKiB() / 1024;
}

} // namespace bench
