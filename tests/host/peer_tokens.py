#!/usr/bin/python3
"""Tokens made by PyJWT, for jwtgen verify's tests: one line per token,
"maker kind alg token", with the keys of tests/keys; and the line
"pyjwt jwks ALL SET", those keys' public halves as the JWK Set PyJWT's
algorithms write (to_jwk), each with the "kid" and "alg" of its tokens.

usage: peer_tokens.py KEYS_DIR NOW
"""
import hashlib
import hmac
import base64
import json
import sys

import jwt
from cryptography.hazmat.primitives.serialization import load_pem_public_key
from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.asymmetric import padding
from cryptography.hazmat.primitives.serialization import load_pem_private_key
from jwt.algorithms import ECAlgorithm, HMACAlgorithm, OKPAlgorithm, RSAAlgorithm, RSAPSSAlgorithm

SECRET = "peer secret, shared by every maker"


def read(keys, name):
    with open(f"{keys}/{name}", "rb") as f:
        return f.read()


def b64(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode()


def main():
    keys, now = sys.argv[1], int(sys.argv[2])
    signing = {
        "HS": lambda bits: SECRET,
        "RS": lambda bits: read(keys, "rsa2048_pkcs8.pem"),
        "ES": lambda bits: read(keys, {"256": "ec_p256_pkcs8.pem", "384": "ec_p384_pkcs8.pem",
                                        "512": "ec_p521_pkcs8.pem"}[bits]),
        "PS": lambda bits: read(keys, "rsa2048_pkcs8.pem"),
    }
    algorithms = [family + bits for family in signing for bits in ("256", "384", "512")] + ["EdDSA"]
    key_of = lambda alg: read(keys, "ed25519_pkcs8.pem") if alg == "EdDSA" else signing[alg[:2]](alg[2:])
    claims = {"sub": "alice", "iss": "peer", "aud": ["api", "web"], "iat": now, "exp": now + 3600,
              # What other makers write and decode must show: an integer
              # beyond 64 bits, and a real.
              "big": 2 ** 70, "ratio": 0.1}
    for alg in algorithms:
        token = jwt.encode(claims, key_of(alg), algorithm=alg, headers={"kid": "k-" + alg, "cty": "demo"})
        print("pyjwt", "valid", alg, token)
        expired = dict(claims, iat=now - 7200, exp=now - 3600)
        print("pyjwt", "expired", alg, jwt.encode(expired, key_of(alg), algorithm=alg))
    public = {"RS": "rsa2048_public.pem", "PS": "rsa2048_public.pem", "ES256": "ec_p256_public.pem",
              "ES384": "ec_p384_public.pem", "ES512": "ec_p521_public.pem", "Ed": "ed25519_public.pem"}
    writers = {"HS": HMACAlgorithm, "RS": RSAAlgorithm, "PS": RSAPSSAlgorithm, "ES": ECAlgorithm, "Ed": OKPAlgorithm}
    keyset = []
    for alg in algorithms:
        family = alg[:2]
        key = SECRET.encode() if family == "HS" else load_pem_public_key(read(keys, public.get(family) or public[alg]))
        keyset.append(dict(json.loads(writers[family].to_jwk(key)), kid="k-" + alg, alg=alg))
    print("pyjwt", "jwks", "ALL", json.dumps({"keys": keyset}, separators=(",", ":")))
    # The algorithm-confusion forgery: HS256 keyed with the RS256 public
    # key's PEM text. PyJWT refuses to make it, so it is MACed by hand.
    header = b64(json.dumps({"alg": "HS256", "typ": "JWT"}).encode())
    payload = b64(json.dumps(claims).encode())
    mac = hmac.new(read(keys, "rsa2048_public.pem"), f"{header}.{payload}".encode(), hashlib.sha256).digest()
    print("hand", "confused", "HS256", f"{header}.{payload}.{b64(mac)}")
    # PS256 signatures that are genuine RSASSA-PSS but not PS256's: a salt
    # longer than the digest, and MGF1 on another digest than the one signed.
    rsa = load_pem_private_key(read(keys, "rsa2048_pkcs8.pem"), None)
    header = b64(json.dumps({"alg": "PS256", "typ": "JWT"}).encode())
    for kind, pss in (("longsalt", padding.PSS(padding.MGF1(hashes.SHA256()), padding.PSS.MAX_LENGTH)),
                      ("othermgf", padding.PSS(padding.MGF1(hashes.SHA1()), 32))):
        signature = rsa.sign(f"{header}.{payload}".encode(), pss, hashes.SHA256())
        print("hand", kind, "PS256", f"{header}.{payload}.{b64(signature)}")


if __name__ == "__main__":
    main()
