// The C++ JWT libraries the module is measured against, each behind the same
// two forms as the module's own benchmarks, on the benchmark's 12 claims or
// on a claim set of claim_sets.h:
//   reused: keyed once; for every token the claims are set again (the JSON
//           claim parsed from its text, as the module and libjwt take it)
//           and the token made;
//   fresh:  everything for every token, key included.
// Each peer lives in a file of its own (its headers clash with Jansson's
// names), built only when its library is installed.
#ifndef JWTGEN_BENCH_PEERS_H
#define JWTGEN_BENCH_PEERS_H

#include <memory>
#include <string>
#include <vector>

#include "claim_sets.h"
#include "family.h"

namespace jwtgen_bench {

class PeerSigner {
public:
    virtual ~PeerSigner() = default;
    // Sets the claims again and writes the token into token. False on any
    // failure of the library.
    virtual bool Token(std::string& token) = 0;
};

struct Peer {
    const char* name;
    // A keyed signer, or null with the reason in why (the library cannot do
    // the algorithm, or refused the key). A null set is the 12 claims.
    std::unique_ptr<PeerSigner> (*open)(Family family, const char* algorithm, const std::string& key,
                                        const ClaimSet* set, std::string* why);
    bool (*fresh)(Family family, const char* algorithm, const std::string& key, const ClaimSet* set,
                  std::string& token);
};

// The peers built into this benchmark, and the names of those left out.
const std::vector<Peer>& BuiltPeers();
const std::vector<std::string>& MissingPeers();

#ifdef JWTGEN_BENCH_CPPJWT
Peer CppJwtPeer();
#endif
#ifdef JWTGEN_BENCH_POCO
Peer PocoPeer();
#endif

} // namespace jwtgen_bench

#endif
