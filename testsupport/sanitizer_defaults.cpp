// The sanitizer options that ctest gives a test, built into the test program
// as its defaults (see pyravue_sanitizer_defaults): a program run by hand,
// and the children its death tests start, check as they do under ctest,
// third-party leak suppressions included. The environment still overrides.
#define PYRAVUE_DEFAULT_OPTIONS(name, options) \
    extern "C" __attribute__((visibility("default"), used)) const char* name() { return options; }

PYRAVUE_DEFAULT_OPTIONS(__asan_default_options, PYRAVUE_ASAN_OPTIONS)
PYRAVUE_DEFAULT_OPTIONS(__ubsan_default_options, PYRAVUE_UBSAN_OPTIONS)
PYRAVUE_DEFAULT_OPTIONS(__lsan_default_options, PYRAVUE_LSAN_OPTIONS)
PYRAVUE_DEFAULT_OPTIONS(__tsan_default_options, PYRAVUE_TSAN_OPTIONS)
