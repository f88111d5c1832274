// The glTF half of the peer: every node's world matrix and place in the hierarchy, as
// @gltf-transform/core reads them. Buffers and images need not exist: each one the file names
// but does not hold is given as zeros of its declared length, which places nothing.

import { Logger, NodeIO } from '@gltf-transform/core';

const glbMagic = 0x46546c67;
const jsonChunk = 0x4e4f534a;
const binChunk = 0x004e4942;

// The JSON and the BIN chunk of a GLB file, read here rather than by the library, which
// would insist on every external resource.
function readGlb(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    if (view.getUint32(0, true) !== glbMagic) {
        throw new Error('not a GLB file');
    }
    let json = null;
    let bin = null;
    for (let at = 12; at + 8 <= bytes.byteLength;) {
        const length = view.getUint32(at, true);
        const type = view.getUint32(at + 4, true);
        const data = bytes.subarray(at + 8, at + 8 + length);
        if (type === jsonChunk && json === null) {
            json = JSON.parse(new TextDecoder().decode(data));
        } else if (type === binChunk && bin === null) {
            bin = data;
        }
        at += 8 + length;
    }
    return { json, bin };
}

function jsonDocumentOf(bytes) {
    const isGlb = bytes.byteLength >= 4 && new DataView(bytes.buffer, bytes.byteOffset).getUint32(0, true) === glbMagic;
    const { json, bin } = isGlb ? readGlb(bytes) : { json: JSON.parse(new TextDecoder().decode(bytes)), bin: null };
    const resources = {};
    for (const buffer of json.buffers ?? []) {
        if (buffer.uri === undefined) {
            resources['@glb.bin'] = bin ?? new Uint8Array(buffer.byteLength);
        } else if (!buffer.uri.startsWith('data:')) {
            resources[buffer.uri] = new Uint8Array(buffer.byteLength);
        }
    }
    for (const image of json.images ?? []) {
        if (image.uri !== undefined && !image.uri.startsWith('data:')) {
            resources[image.uri] = new Uint8Array(0);
        }
    }
    return { json, resources };
}

// A column-major 4×4 matrix as four rows.
function rowsOf(m) {
    return [0, 1, 2, 3].map((r) => [m[r], m[4 + r], m[8 + r], m[12 + r]]);
}

// The rotation matrix of the quaternion [x, y, z, w], as rows.
function rotationOf([x, y, z, w]) {
    const s = 2 / (x * x + y * y + z * z + w * w);
    return [
        [1 - s * (y * y + z * z), s * (x * y - w * z), s * (x * z + w * y)],
        [s * (x * y + w * z), 1 - s * (x * x + z * z), s * (y * z - w * x)],
        [s * (x * z - w * y), s * (y * z + w * x), 1 - s * (x * x + y * y)],
    ];
}

function multiply(a, b) {
    return a.map((row) => [0, 1, 2].map((c) => row[0] * b[0][c] + row[1] * b[1][c] + row[2] * b[2][c]));
}

export async function gltfPeer(bytes) {
    const io = new NodeIO().setLogger(new Logger(Logger.Verbosity.ERROR));
    const document = await io.readJSON(jsonDocumentOf(bytes));
    const root = document.getRoot();
    const nodes = root.listNodes();
    const indexOf = new Map(nodes.map((node, index) => [node, index]));
    const scenes = root.listScenes();
    const defaultScene = root.getDefaultScene();
    // The product of the rotations of each node and of the nodes above it.
    const rotations = new Map();
    const worldRotation = (node) => {
        if (!rotations.has(node)) {
            const own = rotationOf(node.getRotation());
            const parent = node.getParentNode();
            rotations.set(node, parent === null ? own : multiply(worldRotation(parent), own));
        }
        return rotations.get(node);
    };
    return {
        format: 'gltf',
        defaultScene: defaultScene === null ? null : scenes.indexOf(defaultScene),
        scenes: scenes.map((scene, index) => ({
            scene: index,
            nodes: scene.listChildren().map((node) => indexOf.get(node)),
        })),
        nodes: nodes.map((node, index) => {
            const parent = node.getParentNode();
            return {
                node: index,
                parent: parent === null ? null : indexOf.get(parent),
                children: node.listChildren().map((child) => indexOf.get(child)),
                worldMatrix: rowsOf(node.getWorldMatrix()),
                worldRotation: worldRotation(node),
            };
        }),
    };
}
