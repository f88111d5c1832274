// The IFC half of the peer: every product's world matrix, as web-ifc's own world-matrix function
// composes its placements, in metres by the file's length unit; and the relations that place
// products in a structure: containment in spatial elements, aggregation and nesting, groups.

import * as WebIFC from 'web-ifc';

let api = null;

async function started() {
    if (api === null) {
        api = new WebIFC.IfcAPI();
        await api.Init();
        // Its messages would mix with the answers on standard output.
        api.SetLogLevel(WebIFC.LogLevel.LOG_LEVEL_OFF);
    }
    return api;
}

const siPrefixes = {
    EXA: 1e18, PETA: 1e15, TERA: 1e12, GIGA: 1e9, MEGA: 1e6, KILO: 1e3, HECTO: 1e2, DECA: 1e1,
    DECI: 1e-1, CENTI: 1e-2, MILLI: 1e-3, MICRO: 1e-6, NANO: 1e-9, PICO: 1e-12, FEMTO: 1e-15,
    ATTO: 1e-18,
};

function typeName(line) {
    return api.GetNameFromTypeCode(line.type).toUpperCase();
}

function idOf(reference) {
    return `#${reference.value}`;
}

// Metres in one of the unit `reference` names, a length unit: an SI unit with its prefix, or a
// unit converted from one.
function metresIn(model, reference) {
    const unit = api.GetLine(model, reference.value);
    const type = typeName(unit);
    if (type === 'IFCSIUNIT') {
        return unit.Prefix ? siPrefixes[unit.Prefix.value] : 1;
    }
    if (type === 'IFCCONVERSIONBASEDUNIT' || type === 'IFCCONVERSIONBASEDUNITWITHOFFSET') {
        const factor = api.GetLine(model, unit.ConversionFactor.value);
        return factor.ValueComponent.value * metresIn(model, factor.UnitComponent);
    }
    throw new Error(`length unit ${idOf(reference)} is an ${type}`);
}

// The project's length unit in metres: 1 where it gives none.
function metresPerUnit(model) {
    const projects = api.GetLineIDsWithType(model, WebIFC.IFCPROJECT, true);
    if (projects.size() === 0) {
        return 1;
    }
    const project = api.GetLine(model, projects.get(0));
    if (!project.UnitsInContext) {
        return 1;
    }
    const assignment = api.GetLine(model, project.UnitsInContext.value);
    for (const reference of assignment.Units) {
        const unit = api.GetLine(model, reference.value);
        if (unit.UnitType && unit.UnitType.value === 'LENGTHUNIT') {
            return metresIn(model, reference);
        }
    }
    return 1;
}

// Whether web-ifc evaluates the chain of placements from `reference` up its PlacementRelTo as
// IFC defines it: not where the chain passes through a grid or a linear placement, nor through
// a placement that web-ifc cannot read.
function evaluatedAsIfcDefines(model, reference) {
    const seen = new Set();
    for (let at = reference; at && !seen.has(at.value);) {
        seen.add(at.value);
        const placement = api.GetLine(model, at.value);
        if (!placement) {
            return false;
        }
        const type = typeName(placement);
        if (type === 'IFCGRIDPLACEMENT' || type === 'IFCLINEARPLACEMENT') {
            return false;
        }
        at = placement.PlacementRelTo;
    }
    return true;
}

// A column-major 4×4 matrix as four rows, its translation scaled by `metres`.
function rowsOf(m, metres) {
    return [0, 1, 2, 3].map((r) => [m[r], m[4 + r], m[8 + r], m[12 + r] * (r < 3 ? metres : 1)]);
}

function listOf(model, type) {
    const ids = api.GetLineIDsWithType(model, type, true);
    const lines = [];
    for (let i = 0; i < ids.size(); ++i) {
        lines.push(api.GetLine(model, ids.get(i)));
    }
    return lines;
}

// The ids of the lines of `types` and of their subtypes.
function idsOf(model, types) {
    const found = new Set();
    for (const type of types.filter((t) => t !== undefined)) {
        const ids = api.GetLineIDsWithType(model, type, true);
        for (let i = 0; i < ids.size(); ++i) {
            found.add(ids.get(i));
        }
    }
    return found;
}

function relations(model, type, whole, parts) {
    return listOf(model, type).map((rel) => ({
        whole: idOf(rel[whole]),
        parts: rel[parts].map(idOf),
    }));
}

export async function ifcPeer(bytes) {
    await started();
    const model = api.OpenModel(bytes, { COORDINATE_TO_ORIGIN: false });
    if (model < 0) {
        return { format: 'ifc', error: 'web-ifc cannot open the file' };
    }
    try {
        const metres = metresPerUnit(model);
        const spatial = idsOf(model, [WebIFC.IFCSPATIALELEMENT, WebIFC.IFCSPATIALSTRUCTUREELEMENT]);
        const elements = idsOf(model, [WebIFC.IFCELEMENT]);
        const products = [];
        const ids = api.GetAllLines(model);
        for (let i = 0; i < ids.size(); ++i) {
            const line = api.GetLine(model, ids.get(i));
            if (!line || !('ObjectPlacement' in line)) {
                continue;
            }
            const placement = line.ObjectPlacement;
            const product = {
                id: `#${line.expressID}`,
                type: typeName(line),
                kind: spatial.has(line.expressID) ? 'spatial'
                    : elements.has(line.expressID) ? 'element' : 'other',
                placed: Boolean(placement),
            };
            if (placement) {
                const world = api.GetWorldTransformMatrix(model, placement.value);
                // web-ifc answers NaN where a default axis is parallel to the one given.
                product.evaluated = evaluatedAsIfcDefines(model, placement) &&
                    world.every(Number.isFinite);
                product.worldMatrix = rowsOf(world, metres);
            }
            products.push(product);
        }
        return {
            format: 'ifc',
            schema: api.GetModelSchema(model),
            metresPerUnit: metres,
            products,
            containment: relations(model, WebIFC.IFCRELCONTAINEDINSPATIALSTRUCTURE,
                'RelatingStructure', 'RelatedElements'),
            aggregation: relations(model, WebIFC.IFCRELAGGREGATES, 'RelatingObject', 'RelatedObjects'),
            nesting: relations(model, WebIFC.IFCRELNESTS, 'RelatingObject', 'RelatedObjects'),
            groups: relations(model, WebIFC.IFCRELASSIGNSTOGROUP, 'RelatingGroup', 'RelatedObjects'),
        };
    } finally {
        api.CloseModel(model);
    }
}
