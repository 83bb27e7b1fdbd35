/*
 * Builds, on first use, the lists of peers compiled in and left out; each library's macro decides
 * which of the two lists it goes into.
 */
#include "peers.h"

namespace jwtgen_bench {

const std::vector<Peer>& BuiltPeers()
{
    static const std::vector<Peer> peers = {
#ifdef JWTGEN_BENCH_CPPJWT
        CppJwtPeer(),
#endif
#ifdef JWTGEN_BENCH_POCO
        PocoPeer(),
#endif
    };
    return peers;
}

const std::vector<std::string>& MissingPeers()
{
    static const std::vector<std::string> missing = {
#ifndef JWTGEN_BENCH_CPPJWT
        "cppjwt (libcpp-jwt-dev)",
#endif
#ifndef JWTGEN_BENCH_POCO
        "poco (libpoco-dev)",
#endif
    };
    return missing;
}

} // namespace jwtgen_bench
