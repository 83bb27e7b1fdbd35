// Small throwaway keys for the fuzzer, made with openssl genpkey for this
// purpose only and used nowhere else. None of them protects anything.
#ifndef JWTGEN_TESTS_FUZZ_FUZZ_KEYS_H
#define JWTGEN_TESTS_FUZZ_FUZZ_KEYS_H

namespace jwtgen_fuzz {

// RSA 1024, PKCS #8
const char kRsa1024Pkcs8[] = R"(-----BEGIN PRIVATE KEY-----
MIICdQIBADANBgkqhkiG9w0BAQEFAASCAl8wggJbAgEAAoGBAM0a72yig1gbSOpE
AqvZBv0zLh0fxcaxkEFBaai/Sjg4aFRM7hnbWPn/18hEWlrk/L/bQ/ntPXjmekY3
EJT0Na8EPo+QeenjI1x+dfzygq+x/ADrmaGVHX6+NBjk+P/ENA5g35amOLomTLg3
nG/YJX//w0ekBNAoMKlFK9xNSD0ZAgMBAAECgYBaSgsv9XKAbLJyfjH22HkdKVSZ
eY0k5LGuKE+M+3h+u0YiJiOCum62zwt8m6py7O7evnV0Jh2zhTI6iq8AA2lFsfba
cl/KGE1XbFPWYNr1rfm/5Q+r8M50wjzzP9yZDE95D50Eo7z/uX7z6eJRYJVFFl7s
Bdr3taXb2TrKsyFLiQJBAPb2XX9ti35nKdvQvFX3u4L3SQgzRXEpk/7S5mzjid6r
KM0Td4eUC1V08TiEL8jmUZNPfIDCa+VtevZe/MYJaTMCQQDUnG/QrY9tdDNmwY1z
IJLi8TcuGcXa2XpVBlHJB3M5/OoOw/AeeBJfM/piXoRcEVN7hPgVepmjYXh2dYXx
OviDAkBTFU8fL5teSxap/O9ffJh41via6aTTDUnc0Nb0ixg28R4o4AO2ePfXKCB/
AvmQfOu0w2j/aGkkJlDX0dz4QvJBAkAw7MLKSXYs4MWHStjq+j7y3EEvaZzfDJab
BDZDxWQdnvaZaTtTN5w6rjJa+pcIvK/yR5nzD2BVeXOIBulIpqJTAkApuFq9tI6D
HgpIX1A7+ld6p9RGpTPzhk74xYFyn+9PDH9EcVbwnPZJ0SPO4SbIT9KgC5Uy8Bzd
6AzELmcPz7XX
-----END PRIVATE KEY-----
)";

// RSA 512, traditional: too short for RS512
const char kRsa512Traditional[] = R"(-----BEGIN RSA PRIVATE KEY-----
MIIBPAIBAAJBAMfSs62I22P0KvI0S/U7pmbp9nhrLpXgg42ECOutm9Ju5rqG2Gn6
bKBuwL78sjwx7WWyS/BRDPat9bZKOqMbjHsCAwEAAQJBAMClS2K/cbwAt7LAZoas
FnZbk6pusv/97vZtV+hXfMW3PzdyMVij3hiJ9y3U0Hg0XjqqqXUnkKg36mrAdPOF
3nECIQDrbL25G99jzxfjF55pIcx63A5UpI9Gft9C/NJ67ZcSyQIhANlJbang9Z0i
Ka+r7jnQ3cP/Vds8BBIAR35elYazjqMjAiEA6EgUMU207W9pbCDjpWs5q4bvhMgQ
rUeE1T1KFwvQ4TECIC+rhl2gtwH0PsUFqUwR4LVhTUq9zf7NBOJaid91gTOVAiEA
2KTIAzgfnCo+wLkN50CtPLhN5Zagl6h9lYwQMmos91M=
-----END RSA PRIVATE KEY-----
)";

// EC P-256, traditional
const char kP256Traditional[] = R"(-----BEGIN EC PRIVATE KEY-----
MHcCAQEEIFL6EwRP74it8fhe2LBpYrTPGZ3UtTJ3Zu40xKbmXl63oAoGCCqGSM49
AwEHoUQDQgAEzGRZo27Y2ufojOs/AjyHId7gTjrH8Dqm/suHFgwplTbbEOZYklAG
Dh5Ygr8KN5RRUvXjQAQ0jIWZA1ILMzr+1Q==
-----END EC PRIVATE KEY-----
)";

// EC P-384, PKCS #8
const char kP384Pkcs8[] = R"(-----BEGIN PRIVATE KEY-----
MIG2AgEAMBAGByqGSM49AgEGBSuBBAAiBIGeMIGbAgEBBDArVYRTRunzyNDV6N2W
j4V54uOh/27LOgoRtvAwtKu8rk7+pcWnfxKh+XlNdi76Yf+hZANiAAQ4oobdtmKR
HSeOQZDLt/Fbrz34tt+ARxyDM1UOdjEU6vsYPIAtVi1HhKb62Mbdyljkm2Bbte1y
J8DzD0IfMWTetTBbLrodA3VpKdxoe4+bEtgURmbR4tR/Fmb0D4P7XFo=
-----END PRIVATE KEY-----
)";

// EC P-521, PKCS #8
const char kP521Pkcs8[] = R"(-----BEGIN PRIVATE KEY-----
MIHuAgEAMBAGByqGSM49AgEGBSuBBAAjBIHWMIHTAgEBBEIACjwek8uOnGEO9HwQ
hCdaRHbJgLa5mRa3EeDd5Mt6s7a8XSa8GaiYQDs19nFr2lt14uVVhxaXp6mxlQYJ
pd9IeFahgYkDgYYABADhvzn4BL4fP4EmcVofV9W6LEzNN5Qqg++kg3Bd7OFMGlqc
bEDa6d+uhEMR5Uxud7n7B4eq8kNF3c+yW5EsXxTaggGjxvJpdakW46HgC/OdxaDa
rKuSz4PfaSqLXZXuCtOBKJmVLTW0cfULZh5dSLzC1RywDUDF4y0XNxau7Ka3i0Jq
LQ==
-----END PRIVATE KEY-----
)";

// EC P-256 under a pass phrase: always refused
const char kP256Encrypted[] = R"(-----BEGIN ENCRYPTED PRIVATE KEY-----
MIHsMFcGCSqGSIb3DQEFDTBKMCkGCSqGSIb3DQEFDDAcBAgyqjBFMNTqCQICCAAw
DAYIKoZIhvcNAgkFADAdBglghkgBZQMEAQIEEJV+pBUFrqNVfupqIjrRe0cEgZDm
JjgH8OCoq8FIUyIiSW8lld3wEdn/qQKFJLywgIIIB+EHVLYlxsbXpVRtRBedo1RZ
58MdknJiB/X3nNPQNFZSZ4/x/XDg2SkU88dKOwTh9S/gXzCOK80A0Qmpsm5QxR16
+PV39mXa3DIm294RvgUyRcXu8VviJDmdNyudKbGrEEZNwgX8SO3ApzRl8Hh0xsE=
-----END ENCRYPTED PRIVATE KEY-----
)";

// Ed25519: no algorithm of the module takes it
const char kEd25519Pkcs8[] = R"(-----BEGIN PRIVATE KEY-----
MC4CAQAwBQYDK2VwBCIEIJzVSejXHN8I6whcH0qlSL1Ytp5EunCwwMNpS7GwpVF3
-----END PRIVATE KEY-----
)";

const char* const kFuzzKeys[] = {
    kRsa1024Pkcs8, kRsa512Traditional, kP256Traditional, kP384Pkcs8, kP521Pkcs8, kP256Encrypted, kEd25519Pkcs8,
};
constexpr unsigned kFuzzKeyCount = sizeof(kFuzzKeys) / sizeof(kFuzzKeys[0]);

} // namespace jwtgen_fuzz

#endif
