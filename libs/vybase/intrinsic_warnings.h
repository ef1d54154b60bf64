// GCC 12 warns about the vector intrinsics' own undefined registers
// (-Wuninitialized, -Wmaybe-uninitialized) in the kernels that use them. The
// kernels wrap that code in this pair. Clang has no -Wmaybe-uninitialized and
// would warn about the unknown group, so it only hears of the other one.
#pragma once

#if defined(__clang__)
#define VY_INTRINSIC_WARNINGS_OFF \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wuninitialized\"")
#else
#define VY_INTRINSIC_WARNINGS_OFF                                                          \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wuninitialized\"") \
        _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")
#endif

#define VY_INTRINSIC_WARNINGS_ON _Pragma("GCC diagnostic pop")
