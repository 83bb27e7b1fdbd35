// The program's own malloc, for the code it loads: a program that compiles
// failing_malloc.cpp in (and declares INTERPOSES malloc) has every malloc
// call ask g_failingMalloc, which fails those it is armed to fail, from the
// object it was pointed at (FindObjectAt, FindObjectNamed).
#ifndef JWTGEN_TESTS_SUPPORT_FAILING_MALLOC_H
#define JWTGEN_TESTS_SUPPORT_FAILING_MALLOC_H

#include "support/failing_allocator.h"

namespace jwtgen_test {

extern CFailingAllocator g_failingMalloc;

} // namespace jwtgen_test

#endif
