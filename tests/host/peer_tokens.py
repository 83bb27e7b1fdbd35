#!/usr/bin/python3
"""Tokens made by PyJWT, for jwtgen verify's tests: one line per token,
"maker kind alg token", with the keys of tests/keys.

usage: peer_tokens.py KEYS_DIR NOW
"""
import hashlib
import hmac
import base64
import json
import sys

import jwt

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
    # The algorithm-confusion forgery: HS256 keyed with the RS256 public
    # key's PEM text. PyJWT refuses to make it, so it is MACed by hand.
    header = b64(json.dumps({"alg": "HS256", "typ": "JWT"}).encode())
    payload = b64(json.dumps(claims).encode())
    mac = hmac.new(read(keys, "rsa2048_public.pem"), f"{header}.{payload}".encode(), hashlib.sha256).digest()
    print("hand", "confused", "HS256", f"{header}.{payload}.{b64(mac)}")


if __name__ == "__main__":
    main()
