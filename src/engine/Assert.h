#pragma once
// QE_ASSERT(condition, message): stops a checking build at a programmer
// error (an unknown id, an index out of its table) with the place and the
// message; a release build compiles it to nothing and goes on past it, so
// the code after the check must cope on its own.
//
// Checking builds: any build without NDEBUG (Debug), and any build that
// defines QE_CHECKS (the sanitizer build, which the soak plays).

#if !defined(NDEBUG) || defined(QE_CHECKS)
#define QE_ASSERTS_ON 1
#include <cstdio>
#include <cstdlib>
#define QE_ASSERT(condition, message)                                                                            \
    do {                                                                                                         \
        if (!(condition)) {                                                                                      \
            std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", __FILE__, __LINE__, #condition, message); \
            std::abort();                                                                                        \
        }                                                                                                        \
    } while (false)
#else
#define QE_ASSERTS_ON 0
#define QE_ASSERT(condition, message) \
    do {                              \
        (void)sizeof(condition);      \
    } while (false)
#endif
