"""The package answers what kawm-demo answers: for every object of a model, its entry in the
report's tree, its placements and its structure; the domain and instance-manager scopes; the
relative placement and the key handles the model's report choices name."""

import json

import numpy
import pytest

import kawm
from conftest import EXAMPLE, SHARED_DATA, TEST_MODELS, demo_report, run_demo


def tree_entries(domain):
    """The object entries of the report's model tree, depth first."""
    yield from domain["objects"]
    for sub in domain["domains"]:
        yield from tree_entries(sub)


def key_of(obj):
    return None if obj is None else obj.key


def keys_of(objects):
    return [key_of(obj) for obj in objects]


def assert_matrix(actual, expected, what):
    assert actual is not None, what
    # The report gives twelve decimals, of a double: far from the origin, fewer.
    numpy.testing.assert_allclose(actual, numpy.array(expected), rtol=1e-14, atol=1e-9,
                               err_msg=what)


def assert_same_objects(model, report):
    entries = list(tree_entries(report["model"]))
    assert [o.key for o in model] == [e["key"] for e in report["placements"]["objects"]]
    assert sorted(o.key for o in model) == sorted(e["key"] for e in entries)
    for entry in entries:
        obj = model[entry["key"]]
        assert obj.has_world_object == entry.get("worldObject", True)
        assert obj.name == entry["name"]
        assert obj.kind == entry["kind"]
        assert obj.kind_code == entry["kindCode"]
        assert (obj.is_scope, obj.is_component, obj.is_root, obj.is_logical_root) == (
            entry["isScope"], entry["isComponent"], entry["isRoot"], entry["isLogicalRoot"])
        assert obj.source == entry.get("source")


def assert_same_placements(model, report):
    for entry in report["placements"]["objects"]:
        obj = model[entry["key"]]
        assert key_of(obj.frame) == entry["frame"]
        assert_matrix(obj.absolute(), entry["absolute"]["matrix"], obj.key)
        assert_matrix(obj.relative(), entry["relative"]["matrix"], obj.key)
        # The native form is the standard form's transpose.
        assert_matrix(obj.absolute(standard=False).T, entry["absolute"]["matrix"], obj.key)
        assert_matrix(obj.relative(standard=False).T, entry["relative"]["matrix"], obj.key)
    relative = report["placements"].get("relativeToObject")
    if relative:
        obj, other = model[relative["object"]], model[relative["to"]]
        assert_matrix(obj.relative_to(other), relative["location"]["matrix"], obj.key)
        assert_matrix(obj.relative_to(other, standard=False).T, relative["location"]["matrix"],
                      obj.key)


def assert_same_structure(model, report):
    structure = report["structure"]
    for entry in structure["objects"]:
        obj = model[entry["key"]]
        assert key_of(obj.scope) == entry["scope"]
        assert key_of(obj.attachment_parent) == entry["attachmentParent"]
        assert keys_of(obj.children()) == entry["attachedChildren"]
        by_type = {t.name: keys_of(obj.children(t)) for t in kawm.AttachmentType}
        assert {t: k for t, k in by_type.items() if k} == entry["childrenByType"]
        assert keys_of(obj.descendants()) == entry["descendants"]
        entities = obj.entities()
        assert (None if entities is None else keys_of(entities)) == entry.get("entities")
        assert obj.is_sub_component == entry["isSubComponent"]
        assert obj.is_super_component == entry["isSuperComponent"]
    assert [[e["domain"], e["scope"]] for e in structure["domainScopes"]] == [
        [d.key, key_of(d.scope)] for d in model.domains]
    assert [[m.key, key_of(m.scope), key_of(m.parent)] for m in model.instance_managers] == [
        [e["key"], e["scope"], e["parent"]] for e in structure["instanceManagers"]]


def assert_same_key_handles(model, report):
    for entry in report["keyHandles"]:
        handle = model[entry["from"]].key_handle(model[entry["to"]])
        assert (handle is not None) == entry["made"]
        if handle is not None:
            assert handle.domain.key == entry["domain"]
            assert handle.target_key == entry["targetKey"]
            assert key_of(handle.resolve()) == entry["resolved"]


def assert_same_answers(model, report):
    assert model.database == report["database"]
    assert model.import_info == report.get("import")
    assert_same_objects(model, report)
    assert_same_placements(model, report)
    assert_same_structure(model, report)
    assert_same_key_handles(model, report)


def test_the_example_answers_as_kawm_demo_does():
    assert_same_answers(kawm.load(EXAMPLE), demo_report(EXAMPLE))


@pytest.mark.parametrize("objects, seed", [(1500, 1), (3000, 7)])
def test_a_generated_model_answers_as_kawm_demo_does(tmp_path, objects, seed):
    status, text, err = run_demo("--generate", objects, "--seed", seed)
    assert status == 0, err
    path = tmp_path / "generated.json"
    path.write_bytes(text)
    model = kawm.generate(objects, seed)
    assert [o.key for o in model] == [o.key for o in kawm.load(path)]
    assert_same_answers(model, demo_report(path))


def model_files():
    """The model files of kawm-demo's tests, of every format, and the shared real models."""
    files = [p for folder in ("models", "ifc", "gltf") for p in sorted(
        (TEST_MODELS.parent / folder).glob("*")) if p.is_file()]
    real = SHARED_DATA / "real-models"
    if real.is_dir():
        files += sorted(p for p in real.rglob("*") if p.is_file() and p.suffix != ".md")
    return files


@pytest.mark.parametrize("path", model_files(), ids=lambda p: p.name)
def test_every_model_file_loads_or_fails_as_in_kawm_demo(path):
    """A model that kawm-demo reports on answers the same; one it refuses raises its line."""
    status, text, err = run_demo("--model", path, "--format", "json", "--full")
    if status == 0:
        assert_same_answers(kawm.load(path), json.loads(text))
        return
    with pytest.raises(kawm.ModelError) as raised:
        kawm.load(path)
    assert str(raised.value) == err.strip().splitlines()[-1]


def test_real_models_are_there_to_compare():
    if not (SHARED_DATA / "real-models").is_dir():
        pytest.skip(f"no shared test data at {SHARED_DATA}: only the project's models compared")
