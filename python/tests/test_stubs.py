"""The type stubs (kawm/__init__.pyi) name what the package has, and nothing it has not, so that
an editor completes every name and offers none that fails."""

import ast
import inspect
import pathlib

import kawm

STUBS = pathlib.Path(kawm.__file__).with_name("__init__.pyi")


def names_of(item):
    """The names that a statement of a class body in the stubs declares."""
    if isinstance(item, ast.FunctionDef):
        return [item.name]
    if isinstance(item, ast.AnnAssign):
        return [item.target.id]
    if isinstance(item, ast.Assign):
        return [target.id for target in item.targets]
    return []


def stubbed():
    """{name: set of member names} of the stubs' classes, and the set of module-level names."""
    tree = ast.parse(STUBS.read_text())
    classes, names = {}, set()
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            classes[node.name] = {name for item in node.body for name in names_of(item)}
            names.add(node.name)
        elif isinstance(node, ast.FunctionDef):
            names.add(node.name)
        elif isinstance(node, ast.AnnAssign):
            names.add(node.target.id)
    return classes, names


def public(members):
    return {name for name in members
            if not name.startswith("_") or name in ("__len__", "__iter__", "__getitem__",
                                                    "__contains__", "__eq__", "__hash__")}


def test_the_stubs_name_the_package_s_names():
    classes, names = stubbed()
    assert names - {"Matrix"} == set(kawm.__all__)


def test_the_stubs_name_every_member_of_every_class_and_no_other():
    classes, _ = stubbed()
    for name, members in classes.items():
        runtime = getattr(kawm, name)
        if name == "ModelError":
            # Its attributes are set on each error raised.
            assert members == {"file", "line", "column", "pointer", "message"}
            continue
        if name == "AttachmentType":
            assert members == set(runtime.__members__)
            continue
        own = {m for m, _ in inspect.getmembers(runtime)
               if m in vars(runtime) and m not in ("__init__", "__module__", "__doc__",
                                                   "__repr__", "__ne__")}
        assert public(members) == public(own), name


def test_the_package_is_typed():
    assert STUBS.with_name("py.typed").is_file()
