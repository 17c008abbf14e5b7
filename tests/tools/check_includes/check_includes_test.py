#!/usr/bin/env python3
"""Runs scripts/check-includes on a small tree with known faults.

The fixture holds one of each forbidden include next to includes that are allowed
(transitive dependencies, a module's own headers, a commented-out line, the registration
file including scenes). The check must name exactly the faults; with the faulty lines
taken out it must pass.
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
SCRIPT = HERE.parents[2] / "scripts" / "check-includes"
FIXTURE = HERE / "fixture"

EXPECTED = [
    "engine/audio/CMakeLists.txt: DEPS names sound, which is no engine module",
    "engine/physics/body.cpp:9: includes engine/render/sprite.hpp: physics does not depend on render",
    "engine/physics/body.cpp:10: includes game/global/Config.hpp: the engine never includes the game",
    "engine/render/sprite.hpp:3: includes engine/physics/body.hpp: render does not depend on physics",
    "game/global/Loader.cpp:5: includes game/actors/Player.hpp: game/global does not know scenes or actors",
    "game/global/Loader.cpp:6: includes game/scenes/Room.hpp: game/global does not know scenes or actors",
]


def run(root):
    r = subprocess.run([sys.executable, str(SCRIPT), "--root", str(root)], capture_output=True, text=True)
    return r.returncode, r.stdout.splitlines()


def main():
    failures = []
    code, lines = run(FIXTURE)
    if code != 1:
        failures.append(f"exit code {code} on the faulty tree, wanted 1")
    if len(lines) != len(EXPECTED) or not all(l.startswith(e) for l, e in zip(lines, EXPECTED)):
        failures.append("reported:\n  " + "\n  ".join(lines) + "\nwanted lines starting:\n  " + "\n  ".join(EXPECTED))

    # The same tree without the faulty lines passes.
    with tempfile.TemporaryDirectory() as tmp:
        clean = pathlib.Path(tmp) / "tree"
        shutil.copytree(FIXTURE, clean)
        for entry in EXPECTED:
            where = entry.split(": ")[0]
            if ":" in where:
                path, number = where.rsplit(":", 1)
                f = clean / path
                text = f.read_text().splitlines()
                text[int(number) - 1] = "// taken out"
                f.write_text("\n".join(text) + "\n")
            else:
                f = clean / where
                f.write_text(f.read_text().replace(" sound", ""))
        code, lines = run(clean)
        if code != 0 or lines:
            failures.append(f"the clean tree failed (exit {code}):\n  " + "\n  ".join(lines))

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
