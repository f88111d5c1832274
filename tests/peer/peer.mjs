// The independent peer of kawm-demo's readers: `node tests/peer/peer.mjs FILE` prints, as one
// JSON document, what programs written elsewhere read in FILE: for a glTF or GLB file every
// node's world matrix and its place in the hierarchy. Matrices are in standard form, as rows,
// the translation in the last column, as kawm-demo's report writes them.

import { readFile } from 'node:fs/promises';
import { gltfPeer } from './gltf-peer.mjs';

const file = process.argv[2];
if (file === undefined) {
    process.stderr.write('usage: node peer.mjs FILE\n');
    process.exit(2);
}
const bytes = new Uint8Array(await readFile(file));
const answer = await gltfPeer(bytes);
process.stdout.write(JSON.stringify(answer) + '\n');
