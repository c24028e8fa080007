#pragma once
// Hot loops may come in a second build for processors with 256-bit integer
// vectors (AVX2), chosen while the program runs.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QV_WIDE_VECTORS __attribute__((target("avx2")))
#define QV_HAS_WIDE_VECTORS 1
#else
#define QV_WIDE_VECTORS
#define QV_HAS_WIDE_VECTORS 0
#endif

namespace core {

// Whether the processor has the wide vectors of those builds.
inline bool haveWideVectors() {
#if QV_HAS_WIDE_VECTORS
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return have;
#else
    return false;
#endif
}

} // namespace core
