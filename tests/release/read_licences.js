// A second reader of the bill of materials, apart from the Python checks:
// Debian's spdx-expression-parse (node-spdx-expression-parse) parses every
// licence expression of the SPDX document, as a scanner would, and every
// LicenseRef it finds must have its text in the document.
//
//   NODE_PATH=/usr/share/nodejs node read_licences.js jwtgen.spdx.json
"use strict";
const fs = require("fs");
const parse = require("spdx-expression-parse");

const doc = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
const declared = new Set((doc.hasExtractedLicensingInfos || []).map((e) => e.licenseId));
const failures = [];
let expressions = 0;

function leaves(node, out) {
    if (node.license) out.push(node.license);
    if (node.left) leaves(node.left, out);
    if (node.right) leaves(node.right, out);
    return out;
}

for (const element of [...(doc.packages || []), ...(doc.files || [])]) {
    const name = element.name || element.fileName;
    for (const field of ["licenseConcluded", "licenseDeclared"]) {
        const text = element[field];
        if (text === undefined || text === "NOASSERTION" || text === "NONE") continue;
        let tree;
        try {
            tree = parse(text);
        } catch (error) {
            failures.push(`${name}: ${field} "${text}" is no SPDX licence expression`);
            continue;
        }
        expressions++;
        for (const id of leaves(tree, [])) {
            if (id.startsWith("LicenseRef-") && !declared.has(id)) {
                failures.push(`${name}: ${field} uses ${id}, whose text the document does not have`);
            }
        }
    }
}
for (const failure of failures) console.log(`FAIL ${failure}`);
console.log(`read ${expressions} licence expressions of ${(doc.packages || []).length} packages`);
process.exit(failures.length ? 1 : 0);
