// Tokens made by npm's jose and jsonwebtoken, for jwtgen verify's tests:
// one line per token, "maker kind alg token", with the keys of tests/keys;
// and the line "jose jwks ALL SET", those keys' public halves as the JWK Set
// jose's exportJWK writes, each with the "kid" and "alg" of its tokens.
//
// usage: node peer_tokens.mjs NODE_MODULES_DIR KEYS_DIR NOW
import { createRequire } from "node:module";
import { readFileSync } from "node:fs";
import { pathToFileURL } from "node:url";

const [modules, keys, nowText] = process.argv.slice(2);
const now = Number(nowText);
const require = createRequire(`${modules}/`);
const jose = await import(pathToFileURL(require.resolve("jose")).href);
const jsonwebtoken = require("jsonwebtoken");

const secret = "peer secret, shared by every maker";
const publicKeys = { 256: "ec_p256_public.pem", 384: "ec_p384_public.pem", 512: "ec_p521_public.pem" };
const rsa = (family) => family === "RS" || family === "PS";
const publicPem = (family, bits) =>
    readFileSync(`${keys}/${family === "Ed" ? "ed25519_public.pem" : rsa(family) ? "rsa2048_public.pem" : publicKeys[bits]}`, "utf8");
const set = [];
const ecKeys = { 256: "ec_p256_pkcs8.pem", 384: "ec_p384_pkcs8.pem", 512: "ec_p521_pkcs8.pem" };
const pem = (family, bits) =>
    readFileSync(`${keys}/${family === "Ed" ? "ed25519_pkcs8.pem" : rsa(family) ? "rsa2048_pkcs8.pem" : ecKeys[bits]}`, "utf8");
const claims = (exp) => ({ sub: "alice", iss: "peer", aud: "api", iat: exp - 3600, exp });

const algorithms = ["HS", "RS", "ES", "PS"].flatMap((family) => [256, 384, 512].map((bits) => [family, bits]));
for (const [family, bits] of [...algorithms, ["Ed", 0]]) {
    {
        const alg = family === "Ed" ? "EdDSA" : family + bits;
        const joseKey = family === "HS" ? new TextEncoder().encode(secret) : await jose.importPKCS8(pem(family, bits), alg);
        const nodeKey = family === "HS" ? secret : pem(family, bits);
        const exported = family === "HS" ? new TextEncoder().encode(secret)
            : await jose.importSPKI(publicPem(family, bits), alg, { extractable: true });
        set.push({ ...(await jose.exportJWK(exported)), kid: `k-${alg}`, alg, use: "sig" });
        for (const [kind, exp] of [["valid", now + 3600], ["expired", now - 3600]]) {
            const made = await new jose.SignJWT(claims(exp))
                .setProtectedHeader({ alg, typ: "JWT", kid: `k-${alg}` })
                .sign(joseKey);
            console.log("jose", kind, alg, made);
            // jsonwebtoken signs no EdDSA.
            if (alg !== "EdDSA")
                console.log("jsonwebtoken", kind, alg,
                    jsonwebtoken.sign(claims(exp), nodeKey, { algorithm: alg, keyid: `k-${alg}`, noTimestamp: true }));
        }
    }
}
console.log("jose", "jwks", "ALL", JSON.stringify({ keys: set }));
