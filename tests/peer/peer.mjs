// The independent peer of kawm-demo's readers: `node tests/peer/peer.mjs FILE...` prints, for
// each file, one line of JSON with what programs written elsewhere read in it: for an IFC file
// every product's world matrix and the relations that structure them (web-ifc), for a glTF or
// GLB file every node's world matrix and its place in the hierarchy (@gltf-transform/core).
// Matrices are in standard form, as rows, the translation in the last column, in metres, as
// kawm-demo's report writes them. A file the peer cannot read gets a line with an `error`.

import { readFile } from 'node:fs/promises';
import { gltfPeer } from './gltf-peer.mjs';
import { ifcPeer } from './ifc-peer.mjs';

// Whether `bytes` begin, after blanks and comments, with the STEP header.
function isStep(bytes) {
    const text = new TextDecoder().decode(bytes.subarray(0, 4096));
    return /^(\s|\/\*[\s\S]*?\*\/)*ISO-10303-21;/.test(text);
}

const files = process.argv.slice(2);
if (files.length === 0) {
    process.stderr.write('usage: node peer.mjs FILE...\n');
    process.exit(2);
}
for (const file of files) {
    let answer;
    try {
        const bytes = new Uint8Array(await readFile(file));
        answer = isStep(bytes) ? await ifcPeer(bytes) : await gltfPeer(bytes);
    } catch (error) {
        answer = { error: String(error && error.message ? error.message : error) };
    }
    process.stdout.write(JSON.stringify({ file, ...answer }) + '\n');
}
