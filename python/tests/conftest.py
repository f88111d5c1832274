"""Fixtures of the package's tests: the example model, and kawm-demo of the same build to compare
the package with. ctest sets the environment (python/tests/CMakeLists.txt)."""

import json
import os
import pathlib
import subprocess

import pytest

import kawm

EXAMPLE = pathlib.Path(os.environ["KAWM_EXAMPLE"])
TEST_MODELS = pathlib.Path(os.environ["KAWM_TEST_MODELS"])
SHARED_DATA = pathlib.Path(os.environ.get("KAWM_SHARED_DATA", "/nonexistent"))


def run_demo(*arguments, stdin=None):
    """kawm-demo run with `arguments`: its exit status, standard output and standard error."""
    done = subprocess.run([os.environ["KAWM_DEMO"], "--quiet", *map(str, arguments)],
                          input=stdin, capture_output=True, check=False)
    return done.returncode, done.stdout, done.stderr.decode()


def demo_report(path):
    """kawm-demo's full JSON report of the model file at `path`."""
    status, out, err = run_demo("--model", path, "--format", "json", "--full")
    assert status == 0, err
    return json.loads(out)


@pytest.fixture(scope="module")
def example():
    return kawm.load(EXAMPLE)
