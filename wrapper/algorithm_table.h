// The algorithms the module signs, by the host's algorithm code: the rows
// of the one table (jws/algorithms.h) that carry a code. A code the table
// gives no row names no algorithm.
#ifndef JWTGEN_WRAPPER_ALGORITHM_TABLE_H
#define JWTGEN_WRAPPER_ALGORITHM_TABLE_H

#include <stddef.h>
#include <stdint.h>

#include <jwtgen/jwtgen.h>

#include "jws/algorithms.h"

namespace JWT {

using Family = Jws::Family;
using CAlgorithm = Jws::Algorithm;

// The row of code, or null when the module signs no algorithm by it. The
// table holds the module's rows at the index of their codes.
constexpr const CAlgorithm* FindAlgorithm(int32_t code)
{
    return code >= 0 && code < JWT_ALGORITHM_TERM ? &Jws::kAlgorithms[code] : nullptr;
}

// The algorithm none: no key, no signature.
constexpr const CAlgorithm& NoAlgorithm() { return Jws::kAlgorithms[0]; }

using Jws::LongestAlgorithmName;

} // namespace JWT

#endif
