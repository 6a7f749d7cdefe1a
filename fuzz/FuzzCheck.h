#pragma once
// A property every input must keep: on failure the input is reported as a crash by libFuzzer.
#include <QString>

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond)                                                                                \
    do {                                                                                                \
        if (!(cond)) {                                                                                  \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);          \
            std::abort();                                                                               \
        }                                                                                               \
    } while (0)

// A text of the input: UTF-8 (invalid bytes become U+FFFD).
inline QString FuzzText(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
