"""The model lives as long as anything of it does, whatever the order in which Python lets go;
loads run without the interpreter's lock, beside other threads' loads and queries."""

import gc
import itertools
import threading

import pytest

import kawm
from conftest import EXAMPLE


def handles_of(model):
    """One of each kind of value that refers into `model`."""
    pump, tank = model["site/zone-a/pump-1"], model["site/zone-b/tank-1"]
    return {
        "object": pump,
        "domain": model.domain("site/zone-a"),
        "manager": model.instance_managers[0],
        "handle": pump.key_handle(tank),
        "iterator": iter(model),
    }


def ask(name, value):
    """Something of the model through `value`, which must still answer."""
    if name == "object":
        return (value.key, value.absolute()[0, 3], [c.key for c in value.children()])
    if name == "domain":
        return (value.key, value.scope.key, [o.key for o in value.objects()])
    if name == "manager":
        return (value.key, [i.key for i in value.instances], value.parent.key)
    if name == "handle":
        return (value.target_key, value.resolve().key, value.source.key)
    if name == "model":
        return (len(value), value["site/zone-a/casing-1"].attachment_parent.key)
    return next(value).key


@pytest.mark.parametrize("order", list(itertools.permutations(
    ["model", "object", "domain", "manager", "handle", "iterator"]))[::37])
def test_every_value_answers_until_the_last_is_gone(order):
    held = handles_of(kawm.load(EXAMPLE))
    held["model"] = held["object"].model
    expected = {name: ask(name, value) for name, value in held.items() if name != "iterator"}
    for name in order:
        del held[name]
        gc.collect()
        for other, value in held.items():
            if other != "iterator":
                assert ask(other, value) == expected[other]
        if "iterator" in held:
            ask("iterator", held["iterator"])


def test_a_value_reaches_its_model_again():
    obj = kawm.load(EXAMPLE)["site/zone-a/pump-1"]
    gc.collect()
    model = obj.model
    assert len(model) == 17 and model["site/zone-a/pump-1"] == obj
    assert obj.domain.model.database == "plant"


def test_models_deleted_in_any_order_leave_the_others_whole():
    models = [kawm.generate(300, seed) for seed in range(4)]
    kept = [m[[o.key for o in m][-1]] for m in models]
    expected = [obj.absolute() for obj in kept]
    del models[2], models[0]
    gc.collect()
    for obj, absolute in zip(kept, expected):
        assert (obj.absolute() == absolute).all()


def test_a_load_lets_other_threads_run():
    ticks = [0]
    done = threading.Event()
    loaded = []

    def load():
        before = ticks[0]
        loaded.append(kawm.generate(30000, 1))
        loaded.append(ticks[0] - before)
        done.set()

    thread = threading.Thread(target=load)
    thread.start()
    while not done.is_set():
        ticks[0] += 1
    thread.join()
    assert len(loaded[0]) == 30000
    # Holding the interpreter's lock through the load would have let this thread tick only
    # in the instant before it.
    assert loaded[1] > 1000


def test_loads_and_queries_in_several_threads_agree_with_one():
    expected = {seed: [(o.key, tuple(o.absolute()[:3, 3])) for o in kawm.generate(2000, seed)]
                for seed in range(3)}
    example = kawm.load(EXAMPLE)
    errors = []

    def work(seed):
        try:
            for _ in range(3):
                model = kawm.generate(2000, seed)
                assert [(o.key, tuple(o.absolute()[:3, 3])) for o in model] == expected[seed]
                assert [c.key for c in example["site/zone-a/pump-1"].descendants()][-1] == (
                    "site/zone-a/guard-1")
                del model
        except Exception as error:  # noqa: BLE001 - reported by the main thread
            errors.append(error)

    threads = [threading.Thread(target=work, args=(seed % 3,)) for seed in range(6)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert errors == []
