// The three kinds of signature the benchmark makes.
#ifndef JWTGEN_BENCH_FAMILY_H
#define JWTGEN_BENCH_FAMILY_H

namespace jwtgen_bench {

enum class Family { Hmac, Rsa, Ecdsa };

} // namespace jwtgen_bench

#endif
