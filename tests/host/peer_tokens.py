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
from jwt.algorithms import ECAlgorithm, HMACAlgorithm, RSAAlgorithm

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
    }
    claims = {"sub": "alice", "iss": "peer", "aud": ["api", "web"], "iat": now, "exp": now + 3600,
              # What other makers write and decode must show: an integer
              # beyond 64 bits, and a real.
              "big": 2 ** 70, "ratio": 0.1}
    for family, key in signing.items():
        for bits in ("256", "384", "512"):
            alg = family + bits
            token = jwt.encode(claims, key(bits), algorithm=alg, headers={"kid": "k-" + alg, "cty": "demo"})
            print("pyjwt", "valid", alg, token)
            expired = dict(claims, iat=now - 7200, exp=now - 3600)
            print("pyjwt", "expired", alg, jwt.encode(expired, key(bits), algorithm=alg))
    public = {"RS": "rsa2048_public.pem", "ES256": "ec_p256_public.pem", "ES384": "ec_p384_public.pem",
              "ES512": "ec_p521_public.pem"}
    keyset = []
    for family, writer in (("HS", HMACAlgorithm), ("RS", RSAAlgorithm), ("ES", ECAlgorithm)):
        for bits in ("256", "384", "512"):
            alg = family + bits
            key = SECRET.encode() if family == "HS" else load_pem_public_key(
                read(keys, public["RS" if family == "RS" else alg]))
            keyset.append(dict(json.loads(writer.to_jwk(key)), kid="k-" + alg, alg=alg))
    print("pyjwt", "jwks", "ALL", json.dumps({"keys": keyset}, separators=(",", ":")))
    # The algorithm-confusion forgery: HS256 keyed with the RS256 public
    # key's PEM text. PyJWT refuses to make it, so it is MACed by hand.
    header = b64(json.dumps({"alg": "HS256", "typ": "JWT"}).encode())
    payload = b64(json.dumps(claims).encode())
    mac = hmac.new(read(keys, "rsa2048_public.pem"), f"{header}.{payload}".encode(), hashlib.sha256).digest()
    print("hand", "confused", "HS256", f"{header}.{payload}.{b64(mac)}")


if __name__ == "__main__":
    main()
