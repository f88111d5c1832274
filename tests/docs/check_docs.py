#!/usr/bin/env python3
"""Holds README.md, CONTRIBUTING.md and docs/*.md to the build they describe.

  versions   every version number the documents give of the project is the project's version
             (x.y.z, a library's .so.N, find_package's x.y, a package's libkawmN);
  commands   every command line of their sh blocks means something in this build: presets,
             targets, options, scripts and tests exist, packages are installed by CI, and every
             kawm-demo line and every python block runs (in a scratch folder laid out as the
             source tree, with the build's programs where the line names them); options of
             kawm-demo, presets and targets named in the prose exist too;
  cmake      every cmake block builds: a host project's lines in a project against the installed
             stage, a host package's lines as the KaWmHost package that the module is built
             against.

Each problem is one line FILE:LINE: what; the exit status is 1 when there is one.
"""

import argparse
import glob
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^( *)```(\w*)\s*$")
# The machine a benchmark ran on names versions that are not the project's.
FOREIGN_VERSION = re.compile(r"Debian|deb\d+u\d+|c\+\+ \(|gcc|clang|CMake \d|cmake \(")
# Programs that documents may run and that the check knows.
SCRIPTS = ("bench/compare", "abi/check", ".ci/run", ".ci/memcheck", ".ci/tidy",
           ".ci/external-host", "docs/make-pictures", "docs/figures")


class Document:
    """One markdown file: its lines, and its fenced blocks as (language, first line, lines)."""

    def __init__(self, root, path):
        self.path = os.path.relpath(path, root)
        with open(path, encoding="utf-8") as f:
            self.lines = f.read().split("\n")
        self.blocks = []
        language, start, body, indent = None, 0, [], ""
        for number, line in enumerate(self.lines, 1):
            fence = FENCE.match(line)
            if fence and language is None:
                indent, language, start, body = fence.group(1), fence.group(2), number + 1, []
            elif fence and language is not None:
                self.blocks.append((language, start, body))
                language = None
            elif language is not None:
                body.append(line[len(indent):] if line.startswith(indent) else line)

    def prose(self):
        """(line number, text) of the lines outside fenced blocks."""
        inside = False
        for number, line in enumerate(self.lines, 1):
            if FENCE.match(line):
                inside = not inside
            elif not inside:
                yield number, line


class Check:
    def __init__(self, args):
        self.args = args
        self.root = args.source
        self.problems = []
        paths = [os.path.join(self.root, "README.md"), os.path.join(self.root, "CONTRIBUTING.md")]
        paths += sorted(glob.glob(os.path.join(self.root, "docs", "*.md")))
        self.documents = [Document(self.root, p) for p in paths if os.path.exists(p)]

    def problem(self, document, line, what):
        self.problems.append(f"{document.path}:{line}: {what}")

    # ---- versions ------------------------------------------------------------------------

    def versions(self):
        version = self.args.version
        major, minor = (int(part) for part in version.split(".")[:2])
        for document in self.documents:
            for number, line in enumerate(document.lines, 1):
                if FOREIGN_VERSION.search(line):
                    continue
                for found in re.findall(r"(?<![\w.-])(\d+\.\d+\.\d+)(?![\w.-]*\d)", line):
                    if found != version:
                        self.problem(document, number, f"version {found}, not {version}")
                for found in re.findall(r"libkawm[\w*-]*\.so\.(\d+)", line):
                    if int(found) != major:
                        self.problem(document, number, f"library of major version {found}")
                for found in re.findall(r"find_(?:package|dependency)\(KaWm(?:Host)? +(\d+)\.(\d+)",
                                        line):
                    if int(found[0]) != major or int(found[1]) > minor:
                        self.problem(document, number,
                                     f"asks for version {'.'.join(found)} of {version}")
                for found in re.findall(r"\blibkawm(\d+)\b", line):
                    if int(found) != major:
                        self.problem(document, number, f"package libkawm{found}")

    # ---- commands ------------------------------------------------------------------------

    def presets(self):
        with open(os.path.join(self.root, "CMakePresets.json"), encoding="utf-8") as f:
            presets = json.load(f)
        return {kind: {p["name"] for p in presets.get(kind + "Presets", [])
                       if not p.get("hidden")}
                for kind in ("configure", "build", "test", "package", "workflow")}

    def targets(self):
        """The targets of this build, and the executables that some configuration makes."""
        with open(self.args.targets, encoding="utf-8") as f:
            targets = set(f.read().split())
        for cmakelists in glob.glob(os.path.join(self.root, "**", "CMakeLists.txt"),
                                    recursive=True):
            if "/build/" in cmakelists or "/node_modules/" in cmakelists:
                continue
            with open(cmakelists, encoding="utf-8") as f:
                targets |= set(re.findall(
                    r"(?:add_executable|add_library|add_custom_target|kawm_add_test)\(\s*([\w.-]+)",
                    f.read()))
        return targets

    def demo_options(self):
        done = subprocess.run([self.args.demo, "--help"], capture_output=True, text=True,
                              check=False)
        return set(re.findall(r"^  (?:-\w,)?(--[\w-]+)", done.stdout, re.M))

    def ci_packages(self):
        with open(os.path.join(self.root, ".ci", "run"), encoding="utf-8") as f:
            text = f.read()
        listed = re.search(r"packages=\(\n(.*?)\n\)", text, re.S)
        return set(listed.group(1).split()) if listed else set()

    def commands(self):
        presets, targets = self.presets(), self.targets()
        options, packages = self.demo_options(), self.ci_packages()
        scratch = tempfile.mkdtemp(prefix="kawm-docs-")
        try:
            self.lay_out_scratch(scratch)
            for document in self.documents:
                for language, start, body in document.blocks:
                    if language in ("sh", "bash", "shell"):
                        for number, line in self.command_lines(start, body):
                            self.command(document, number, line, presets, targets, options,
                                         packages, scratch)
                    elif language == "python":
                        self.python_block(document, start, body)
                for number, line in document.prose():
                    self.prose(document, number, line, presets, targets, options)
        finally:
            shutil.rmtree(scratch, ignore_errors=True)

    @staticmethod
    def command_lines(start, body):
        """(line number, command) of a sh block: continuations joined, comments dropped."""
        pending, first = "", None
        for offset, raw in enumerate(body):
            line = re.sub(r"\s+#.*$", "", raw).rstrip()
            if first is None:
                first = start + offset
            if line.endswith("\\"):
                pending += line[:-1] + " "
                continue
            command, pending = (pending + line).strip(), ""
            if command and not command.startswith("#"):
                yield first, command
            first = None

    def lay_out_scratch(self, scratch):
        """A folder where the documents' kawm-demo lines run as in the source tree."""
        with open(os.path.join(scratch, "my-plant.json"), "w", encoding="utf-8") as f:
            with open(os.path.join(self.root, "demo", "models", "plant.json"),
                      encoding="utf-8") as example:
                f.write(example.read())
        with open(os.path.join(scratch, "keys.txt"), "w", encoding="utf-8") as f:
            f.write("site/zone-a/pump-1\nsite/yard\n")
        shutil.copyfile(os.path.join(self.root, "tests", "demo", "ifc", "ifc2x3-storey.ifc"),
                        os.path.join(scratch, "building.ifc"))
        os.makedirs(os.path.join(scratch, "demo", "models"))
        os.symlink(os.path.join(self.root, "demo", "models", "plant.json"),
                   os.path.join(scratch, "demo", "models", "plant.json"))
        os.makedirs(os.path.join(scratch, "tests", "demo"))
        os.symlink(os.path.join(self.root, "tests", "demo", "gltf"),
                   os.path.join(scratch, "tests", "demo", "gltf"))

    def program_in_scratch(self, scratch, path):
        """Links the build's program of the same name at `path` in the scratch folder."""
        name = os.path.basename(path)
        built = self.args.demo if name == "kawm-demo" else None
        if built is None:
            return False
        link = os.path.join(scratch, path)
        os.makedirs(os.path.dirname(link), exist_ok=True)
        if not os.path.lexists(link):
            os.symlink(built, link)
        return True

    def command(self, document, number, line, presets, targets, options, packages, scratch):
        for part in re.split(r"\s*&&\s*", line):
            words = shlex.split(part)
            if not words:
                continue
            problem = self.words(words, part, presets, targets, options, packages, scratch)
            if problem:
                self.problem(document, number, f"{part}: {problem}")

    def words(self, words, part, presets, targets, options, packages, scratch):
        program = words[0]
        if program == "sudo":
            words = words[1:]
            program = words[0]
        if program == "apt-get":
            missing = [w for w in words[2:] if not w.startswith(("-", ".", "/"))
                       and w not in packages]
            return f"{', '.join(missing)}: not installed by .ci/run" if missing else None
        if program in ("cmake", "ctest"):
            return self.cmake_words(words, presets, targets)
        if re.match(r"^(\./)?build/[\w-]+/bin/", program) or "|" in words or program == "grep":
            return self.run_line(part, words, targets, options, scratch)
        if program.startswith("PYTHONPATH="):
            return self.run_python_line(words)
        if program in SCRIPTS:
            return self.script_words(words)
        if program in ("mkdir", "rsvg-convert", "dot", "man"):
            return None
        return f"a command that no check knows ({program})"

    def cmake_words(self, words, presets, targets):
        problems = []
        kinds = {"--workflow": "workflow", "--build": "build", "--install": None}
        kind = "test" if words[0] == "ctest" else "configure"
        for word in words[1:]:
            if word in kinds:
                kind = kinds[word]
        for i, word in enumerate(words[:-1]):
            value = words[i + 1]
            if word == "--preset" and kind and value not in presets[kind]:
                problems.append(f"no {kind} preset {value}")
            if word == "--target" and value not in targets:
                problems.append(f"no target {value}")
            if word == "-R" and words[0] == "ctest" and not self.tests_match(value):
                problems.append(f"no test matches {value}")
        for word in words:
            define = re.match(r"^-D(\w+)=(.*)$", word)
            if define and not define.group(1).startswith("CMAKE_"):
                problems += self.cache_problem(define.group(1), define.group(2))
            if word == "-P" and not words[-1].endswith("check-packages.cmake"):
                problems.append("a script the check does not know")
        return "; ".join(problems) or None

    def tests_match(self, pattern):
        """Whether a test of the build matches `pattern`. ctest runs from a folder of its own
        that holds the build's tests, so that it writes its log there, not over the log of the
        ctest that runs this check."""
        with tempfile.TemporaryDirectory(prefix="kawm-docs-ctest-") as folder:
            with open(os.path.join(folder, "CTestTestfile.cmake"), "w", encoding="utf-8") as f:
                f.write(f"subdirs([[{self.args.build}]])\n")
            listed = subprocess.run(["ctest", "--test-dir", folder, "-N", "-R", pattern],
                                    capture_output=True, text=True, check=False)
        return "Total Tests: 0" not in listed.stdout and listed.returncode == 0

    def cache_problem(self, name, value):
        with open(os.path.join(self.args.build, "CMakeCache.txt"), encoding="utf-8") as f:
            cache = f.read()
        if not re.search(rf"^{name}:\w+=", cache, re.M):
            return [f"{name} is no option of the build"]
        choices = re.search(rf"^{name}-STRINGS:INTERNAL=(.*)$", cache, re.M)
        if choices and value not in choices.group(1).split(";"):
            return [f"{name} is one of {choices.group(1)}, not {value}"]
        return []

    def run_line(self, part, words, targets, options, scratch):
        """Runs a line that starts a program of the build (kawm-demo: every option known, and
        it succeeds); a test program's filter must select a test."""
        programs = [w for w in words if re.match(r"^(\./)?build/[\w-]+/bin/", w)]
        for path in programs:
            name = os.path.basename(path)
            if name not in targets:
                return f"no program {name} in any build"
        demo = [i for i, w in enumerate(words) if w.endswith("/bin/kawm-demo")]
        for i in demo:
            unknown = [w for w in words[i + 1:] if w.startswith("--") and w not in options]
            if unknown:
                return f"kawm-demo has no option {', '.join(unknown)}"
        if not demo:
            return self.run_test_program(words)
        for path in programs:
            self.program_in_scratch(scratch, path)
        tools = [w for w in ("rsvg-convert", "dot") if w in words]
        if any(shutil.which(tool) is None for tool in tools):
            return None
        done = subprocess.run(["bash", "-o", "pipefail", "-c", part], cwd=scratch,
                              capture_output=True, text=True, check=False)
        if done.returncode != 0:
            return f"exits {done.returncode}: {done.stderr.strip()[-300:]}"
        return None

    def run_test_program(self, words):
        name = os.path.basename(words[0])
        program = os.path.join(self.args.build, "bin", name)
        if not os.path.exists(program):
            return None
        filters = [w for w in words if w.startswith("--gtest_filter=")]
        if filters:
            listed = subprocess.run([program, "--gtest_list_tests", *filters],
                                    capture_output=True, text=True, check=False)
            if not re.search(r"^  \S", listed.stdout, re.M):
                return f"{filters[0]} selects no test of {name}"
        return None

    def run_python_line(self, words):
        if not self.args.python_path:
            return None
        command = [w for w in words if not w.startswith("PYTHONPATH=")]
        command[0] = self.args.python
        done = subprocess.run(command, cwd=self.root, env=self.python_environment(),
                              capture_output=True, text=True, check=False)
        if done.returncode != 0:
            return f"exits {done.returncode}: {done.stderr.strip()[-300:]}"
        return None

    def python_environment(self):
        environment = dict(os.environ, PYTHONPATH=self.args.python_path,
                           PYTHONDONTWRITEBYTECODE="1")
        environment.pop("LD_LIBRARY_PATH", None)
        return environment

    def python_block(self, document, start, body):
        if not self.args.python_path:
            return
        done = subprocess.run([self.args.python, "-c", "\n".join(body)], cwd=self.root,
                              env=self.python_environment(), capture_output=True, text=True,
                              check=False)
        if done.returncode != 0:
            self.problem(document, start, f"the python block fails: {done.stderr.strip()[-400:]}")

    def script_words(self, words):
        path = os.path.join(self.root, words[0])
        if not os.access(path, os.X_OK):
            return f"{words[0]} is not an executable of the tree"
        with open(path, encoding="utf-8") as f:
            text = f.read()
        unknown = [w.split("=")[0] for w in words[1:] if w.startswith("--")
                   and w.split("=")[0] not in text]
        return f"{words[0]} takes no {', '.join(unknown)}" if unknown else None

    def prose(self, document, number, line, presets, targets, options):
        for code in re.findall(r"`([^`]+)`", line):
            for preset in re.findall(r"--preset (\w[\w-]*)", code):
                if not any(preset in names for names in presets.values()):
                    self.problem(document, number, f"no preset {preset}")
            for target in re.findall(r"--target ([\w-]+)", code):
                if target not in targets:
                    self.problem(document, number, f"no target {target}")
            if re.match(r"^kawm-demo( |$)", code):
                for option in re.findall(r"(?<!\w)(--[a-z][\w-]*)", code):
                    if option not in options:
                        self.problem(document, number, f"kawm-demo has no option {option}")

    # ---- cmake ---------------------------------------------------------------------------

    def cmake(self):
        for document in self.documents:
            for language, start, body in document.blocks:
                if language != "cmake":
                    continue
                text = "\n".join(body) + "\n"
                if "find_package(KaWm " in text:
                    problem = self.consumer(text)
                elif "add_library(KaWmHost::" in text:
                    problem = self.host_package(text)
                else:
                    problem = "a cmake block the check does not know how to build"
                if problem:
                    self.problem(document, start, problem)

    def build_project(self, source, binary, options, target=None):
        configure = subprocess.run(
            ["cmake", "-S", source, "-B", binary, "-G", self.args.generator,
             f"-DCMAKE_MAKE_PROGRAM={self.args.make_program}",
             f"-DCMAKE_CXX_COMPILER={self.args.cxx}", f"-DCMAKE_CXX_FLAGS={self.args.cxx_flags}",
             f"-DCMAKE_EXE_LINKER_FLAGS={self.args.linker_flags}",
             f"-DCMAKE_SHARED_LINKER_FLAGS={self.args.linker_flags}", *options],
            capture_output=True, text=True, check=False)
        if configure.returncode != 0:
            return f"does not configure:\n{configure.stdout[-1500:]}{configure.stderr[-1500:]}"
        build = subprocess.run(
            ["cmake", "--build", binary, "--parallel", "2"] + (["--target", target] if target
                                                               else []),
            capture_output=True, text=True, check=False)
        if build.returncode != 0:
            return f"does not build:\n{build.stdout[-2000:]}{build.stderr[-1000:]}"
        return None

    def consumer(self, text):
        """A host project of the block's lines, over a host program that starts the module."""
        work = tempfile.mkdtemp(prefix="kawm-docs-consumer-")
        try:
            with open(os.path.join(work, "CMakeLists.txt"), "w", encoding="utf-8") as f:
                f.write("cmake_minimum_required(VERSION 3.25)\nproject(DocumentedHost CXX)\n"
                        "add_executable(host main.cpp)\n" + text)
            with open(os.path.join(work, "main.cpp"), "w", encoding="utf-8") as f:
                f.write('#include "KaWmInit.h"\n#include "KaWmVersion.h"\n#include <cstring>\n'
                        "int main() {\n    kaWmInit();\n"
                        "    return std::strcmp(kaWmVersion(), KAWM_VERSION_STRING) == 0 ? 0 : 1;\n"
                        "}\n")
            binary = os.path.join(work, "build")
            options = [f"-DCMAKE_PREFIX_PATH={self.args.stage}"]
            if self.args.host_package_dir:
                options.append(f"-DKaWmHost_DIR={self.args.host_package_dir}")
            problem = self.build_project(work, binary, options)
            if problem:
                return problem
            environment = dict(os.environ)
            environment.pop("LD_LIBRARY_PATH", None)
            done = subprocess.run([os.path.join(binary, "host")], env=environment,
                                  capture_output=True, text=True, check=False)
            if done.returncode != 0:
                return f"its host does not run: {done.returncode} {done.stderr[-500:]}"
            return None
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def host_package(self, text):
        """The block as the KaWmHost package of the stand-ins installed in the stage, and the
        module's library built against it."""
        if not self.args.host_stage:
            return None
        work = tempfile.mkdtemp(prefix="kawm-docs-host-")
        try:
            package = os.path.join(work, "package")
            os.makedirs(package)
            with open(os.path.join(package, "KaWmHostConfig.cmake"), "w", encoding="utf-8") as f:
                f.write(text.replace("/opt/host", self.args.host_stage))
            return self.build_project(
                self.root, os.path.join(work, "build"),
                ["-DKAWM_HOST=external", f"-DKaWmHost_DIR={package}", "-DKAWM_BUILD_TESTS=OFF",
                 "-DKAWM_BUILD_DEMO=OFF", "-DKAWM_BUILD_BENCHMARKS=OFF",
                 "-DKAWM_WARNINGS_AS_ERRORS=ON"], target="kawm")
        finally:
            shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("what", choices=["versions", "commands", "cmake"])
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", default="")
    parser.add_argument("--version", required=True)
    parser.add_argument("--targets", default="")
    parser.add_argument("--demo", default="")
    parser.add_argument("--python", default=sys.executable)
    parser.add_argument("--python-path", default="")
    parser.add_argument("--stage", default="")
    parser.add_argument("--host-stage", default="",
                        help="the prefix of the stand-ins, for the host package's lines")
    parser.add_argument("--host-package-dir", default="",
                        help="the package KaWmHost of a host installed apart from the stage")
    parser.add_argument("--generator", default="Ninja")
    parser.add_argument("--make-program", default="")
    parser.add_argument("--cxx", default="c++")
    parser.add_argument("--cxx-flags", default="")
    parser.add_argument("--linker-flags", default="")
    args = parser.parse_args()
    check = Check(args)
    getattr(check, args.what)()
    for problem in check.problems:
        print(problem)
    return 1 if check.problems else 0


if __name__ == "__main__":
    sys.exit(main())
