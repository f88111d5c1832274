"""Loading, finding objects and asking them: the package's own behaviour, beyond what it shares
with kawm-demo's report (test_against_demo.py)."""

import pathlib

import numpy
import pytest

import kawm
from conftest import EXAMPLE, TEST_MODELS, run_demo


def test_objects_come_by_key_and_by_iteration_in_the_order_of_the_file(example):
    keys = [obj.key for obj in example]
    assert len(keys) == len(example) == 17
    assert keys[:3] == ["site/yard", "site/rotating", "site/zone-a/house"]
    assert all(example[key].key == key for key in keys)
    assert "site/zone-a/pump-1" in example and "site/zone-a/pump-9" not in example
    assert example.get("site/zone-a/pump-9") is None
    with pytest.raises(KeyError):
        example["site/zone-a/pump-9"]
    # Two handles of one object are equal and hash alike; of two objects, not equal.
    assert example["site/yard"] == example["site/yard"]
    assert hash(example["site/yard"]) == hash(example["site/yard"])
    assert example["site/yard"] != example["site/rotating"]


def test_an_object_tells_its_kind_flags_name_and_domain(example):
    pump = example["site/zone-a/pump-1"]
    assert (pump.kind, pump.kind_code, pump.flags) == ("scope", 3, ("scope", "root"))
    assert pump.name == "Feed pump" and pump.source is None
    assert pump.domain.key == "site/zone-a" and pump.domain.name == "Pump house"
    assert example["site/piping/line-100"].flags == ("scope", "component", "root", "logical root")
    assert example.format == "kawm" and example.import_info is None


def test_placements_are_4x4_arrays_in_standard_and_native_form(example):
    pump = example["site/zone-a/pump-1"]
    absolute = pump.absolute()
    assert isinstance(absolute, numpy.ndarray) and absolute.shape == (4, 4)
    assert absolute.dtype == numpy.float64
    numpy.testing.assert_allclose(absolute[:3, 3], [37, 12, 0.5], atol=1e-12)
    numpy.testing.assert_array_equal(pump.absolute(standard=False), absolute.T)
    # Relative to the primary parent, which is its frame: the frame's absolute times it.
    frame = pump.frame
    assert frame.key == "site/zone-a/house"
    numpy.testing.assert_allclose(frame.absolute() @ pump.relative(), absolute, atol=1e-12)
    # Relative to another object: the other's absolute times it.
    tank = example["site/zone-b/tank-1"]
    numpy.testing.assert_allclose(tank.absolute() @ pump.relative_to(tank), absolute, atol=1e-12)
    # Each call gives an array of its own.
    absolute[0, 0] = 42
    assert pump.absolute()[0, 0] != 42


def test_structure_answers_objects(example):
    pump = example["site/zone-a/pump-1"]
    assert [c.key for c in pump.children()] == [
        "site/zone-a/casing-1", "site/zone-a/motor-1", "site/zone-a/guard-1"]
    assert pump.children("fixed") == pump.children(kawm.AttachmentType.fixed)
    assert [c.key for c in pump.children(kawm.AttachmentType.resting)] == ["site/zone-a/guard-1"]
    assert pump.children("hinged") == []
    with pytest.raises(ValueError, match="no attachment type 'glued'"):
        pump.children("glued")
    with pytest.raises(TypeError):
        pump.children(1)
    assert [d.key for d in pump.descendants()][-1] == "site/zone-a/guard-1"
    assert example["site/zone-a/fan-1"].attachment_parent.key == "site/zone-a/motor-1"
    assert example["site/yard"].attachment_parent is None
    assert example["site/zone-a/casing-1"].entities() is None
    assert [e.key for e in example["site/yard"].entities()] == ["site/rotating"]
    assert [r.key for r in example.roots()] == [
        o.key for o in example if o.is_root]


def test_domains_and_instance_managers(example):
    assert [d.key for d in example.domains] == [
        "", "site", "site/zone-a", "site/zone-b", "site/piping"]
    site = example.domain("site")
    assert site.scope.key == "site/yard"
    assert [d.key for d in site.domains()] == ["site/zone-a", "site/zone-b", "site/piping"]
    assert [o.key for o in site.objects()] == ["site/yard", "site/rotating"]
    assert [m.key for m in site.instance_managers()] == ["site/equipment"]
    with pytest.raises(KeyError):
        example.domain("site/zone-c")
    manager = example.instance_managers[0]
    assert [i.key for i in manager.instances] == [
        "site/zone-a/motor-1", "site/zone-a/pump-1", "site/zone-b/tank-1"]
    assert (manager.scope.key, manager.parent.key) == ("site/zone-a/pump-1", "site/zone-a/house")


def test_key_handles_resolve_to_their_target(example):
    pump, tank = example["site/zone-a/pump-1"], example["site/zone-b/tank-1"]
    handle = pump.key_handle(tank)
    assert (handle.source, handle.domain.key, handle.target_key) == (
        pump, "site", "site/zone-b/tank-1")
    assert handle.resolve() == tank
    assert pump.key_handle(pump) is None


def test_reprs_say_what_a_value_is(example):
    assert repr(example) == (
        f"<kawm.Model 'plant' from {str(EXAMPLE)!r}: 17 objects in 5 domains>")
    assert repr(example["site/zone-a/pump-1"]) == (
        "<kawm.Object 'site/zone-a/pump-1' scope 'Feed pump'>")
    assert repr(example.domain("site")) == "<kawm.Domain 'site' 'Example site'>"
    assert repr(example.instance_managers[0]) == "<kawm.InstanceManager 'site/equipment'>"
    pump, tank = example["site/zone-a/pump-1"], example["site/zone-b/tank-1"]
    assert repr(pump.key_handle(tank)) == (
        "<kawm.KeyHandle from 'site/zone-a/pump-1' to 'site/zone-b/tank-1'>")


@pytest.mark.parametrize("name", ["malformed.json", "missing-field.json", "attachment-cycle.json",
                                  "not-utf8.json", "no-such-file.json"])
def test_errors_carry_the_line_that_kawm_demo_prints(name):
    path = TEST_MODELS / name
    status, _, err = run_demo("--model", path)
    assert status != 0
    with pytest.raises(kawm.ModelError) as raised:
        kawm.load(path)
    error = raised.value
    assert str(error) == err.strip().splitlines()[-1]
    assert error.file == str(path) and str(error).startswith(f"{path}:")
    assert error.message and error.message in str(error)
    assert isinstance(error.line, int) and isinstance(error.pointer, str)


def test_a_model_comes_from_text_bytes_or_a_path_like():
    text = EXAMPLE.read_text()
    from_text = kawm.loads(text)
    assert [o.key for o in from_text] == [o.key for o in kawm.loads(text.encode())]
    assert from_text.file == "<string>"
    assert len(kawm.load(pathlib.Path(EXAMPLE))) == 17
    with pytest.raises(kawm.ModelError, match=r"^plant\.json:1:1: "):
        kawm.loads("[", "plant.json")
    with pytest.raises(kawm.ModelError, match="larger than"):
        kawm.load(EXAMPLE, max_model_size=100)


def test_generated_models_are_the_same_for_the_same_seed():
    first, again, other = kawm.generate(1200, 5), kawm.generate(1200, 5), kawm.generate(1200, 6)
    assert len(first) == 1200
    keys = [o.key for o in first]
    assert keys == [o.key for o in again]
    last = keys[-1]
    numpy.testing.assert_array_equal(first[last].absolute(), again[last].absolute())
    assert [(o.key, o.kind) for o in first] != [(o.key, o.kind) for o in other]
