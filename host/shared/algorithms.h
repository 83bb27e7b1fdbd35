// The algorithms as the command names them: the one table (jws/algorithms.h)
// looked up by name, as --alg takes them, with the key each one needs.
// sign takes the rows the module signs; verify takes every row.
#ifndef JWTGEN_HOST_ALGORITHMS_H
#define JWTGEN_HOST_ALGORITHMS_H

#include <string>

#include "host/shared/lookup_table.h"
#include "jws/algorithms.h"

namespace jwtgen_host {

using Algorithm = JWT::Jws::Algorithm;
using JWT::Jws::Family;

// What a key is: Edwards is an EdDSA key, on the curve its algorithm names.
enum class KeyKind { None, Secret, Rsa, Ec, Edwards };

// What each family checks with, and what messages call it; RSA's name is
// PKCS #1 v1.5's, PSS having its own (AlgorithmKind).
struct FamilyFacts {
    KeyKind key;
    const char* kind;
};

inline constexpr Lookup<Family, FamilyFacts> kFamilies[] = {
    {Family::None, {KeyKind::None, "no signature"}},
    {Family::Hmac, {KeyKind::Secret, "HMAC"}},
    {Family::Rsa, {KeyKind::Rsa, "RSASSA-PKCS1-v1_5"}},
    {Family::Ecdsa, {KeyKind::Ec, "ECDSA"}},
    {Family::EdDsa, {KeyKind::Edwards, "EdDSA"}},
};

// Every family has its row.
constexpr FamilyFacts FactsOf(Family family) { return LookUp(kFamilies, family, kFamilies[0].value); }

// The kind of key algorithm checks with.
constexpr KeyKind KeyFor(const Algorithm& algorithm) { return FactsOf(algorithm.family).key; }

// The algorithm called name, compared without regard to case; null for
// none of them.
const Algorithm* FindAlgorithm(const std::string& name);

// What algorithm is, for messages: "RSASSA-PSS", "EdDSA", "HMAC" and the like.
const char* AlgorithmKind(const Algorithm& algorithm);

// For the name of a JWS algorithm (RFC 7518, RFC 8037 and their
// successors) that jwtgen does not know, exactly as a header writes it,
// what it is: "ECDSA on secp256k1" for ES256K and the like; else null. A
// user who names one meant it.
const char* UnsupportedAlgorithmKind(const std::string& name);

enum class AlgorithmSet {
    Signed,    // the module's: what sign takes
    Verified,  // every row: what verify takes
};

// "none, HS256, ..., ES512", for messages and help.
std::string AlgorithmNames(AlgorithmSet set);

} // namespace jwtgen_host

#endif
