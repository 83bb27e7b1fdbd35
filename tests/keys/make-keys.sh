#!/usr/bin/env bash
# Regenerates the PEM fixtures of the signing tests. They are checked in, so
# this runs only when a fixture has to change; the tests pin no key bytes,
# every expectation is computed from the files at test time.
set -euo pipefail
cd "$(dirname "$0")"

pass=pass:jwtgen-fixture

openssl genrsa -traditional -out rsa2048_traditional.pem 2048
openssl pkcs8 -topk8 -nocrypt -in rsa2048_traditional.pem -out rsa2048_pkcs8.pem
openssl pkey -in rsa2048_traditional.pem -pubout -out rsa2048_public.pem
openssl pkcs8 -topk8 -v2 aes-256-cbc -passout "$pass" -in rsa2048_traditional.pem \
    -out rsa2048_encrypted_pkcs8.pem
openssl rsa -traditional -aes256 -passout "$pass" -in rsa2048_traditional.pem \
    -out rsa2048_encrypted_traditional.pem

for curve in P-256 P-384 P-521; do
    name=$(echo "$curve" | tr 'A-Z-' 'a-z_' | tr -d '_')   # p256, p384, p521
    openssl ecparam -name "$curve" -genkey -noout -out "ec_${name}_traditional.pem"
    { openssl ecparam -name "$curve"; cat "ec_${name}_traditional.pem"; } \
        > "ec_${name}_with_parameters.pem"
    openssl pkcs8 -topk8 -nocrypt -in "ec_${name}_traditional.pem" -out "ec_${name}_pkcs8.pem"
    openssl pkey -in "ec_${name}_traditional.pem" -pubout -out "ec_${name}_public.pem"
done
openssl ec -aes256 -passout "$pass" -in ec_p256_traditional.pem \
    -out ec_p256_encrypted_traditional.pem
# The same P-256 key with its curve spelt out rather than named.
openssl ec -in ec_p256_traditional.pem -param_enc explicit -out ec_p256_explicit.pem

# Keys the algorithms must refuse or take as they come: a larger modulus,
# a modulus under the 2048 bits RS256/384/512 require, a curve outside the
# three, and key types that are not RSA or EC.
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:4096 -out rsa4096_pkcs8.pem
openssl pkey -in rsa4096_pkcs8.pem -pubout -out rsa4096_public.pem
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:1024 -out rsa1024_pkcs8.pem
openssl ecparam -name secp256k1 -genkey -noout -out ec_secp256k1_traditional.pem
openssl pkey -in ec_secp256k1_traditional.pem -pubout -out ec_secp256k1_public.pem
openssl genpkey -algorithm RSA-PSS -pkeyopt rsa_keygen_bits:2048 -out rsa_pss_pkcs8.pem
openssl genpkey -algorithm ED25519 -out ed25519_pkcs8.pem
# EdDSA's key, which verify takes.
openssl pkey -in ed25519_pkcs8.pem -pubout -out ed25519_public.pem
# A traditional DSA key: a private key of a type that signs nothing here.
openssl genpkey -genparam -algorithm DSA -pkeyopt dsa_paramgen_bits:2048 -out dsa_parameters.tmp
openssl genpkey -paramfile dsa_parameters.tmp | openssl pkey -traditional -out dsa_traditional.pem
rm dsa_parameters.tmp
