#!/usr/bin/env python3
"""The layering check on a fixture tree with planted violations: it must fail
and name each planted include or declaration by file and line, and nothing
that the tree's declarations allow."""
import subprocess
import sys

EXPECTED = [
    'src/base/Base.cpp:3: base includes "top/Top.h": top lies above base in the order',
    'src/objects/Objects.h:4: objects includes "objects/houses/House.h": houses lies above objects in the order',
    'src/objects/Objects.h:5: objects includes "houses/House.h": houses lies above objects in the order',
    'src/top/CMakeLists.txt:1: top declares lost, which is no library',
    'src/top/Top.cpp:3: top includes "objects/houses/House.h": top does not declare houses',
    'src/top/Top.cpp:4: top includes "../base/Base.h", a path out of its folder',
    'src/util/CMakeLists.txt:3: util declares top, which lies above it in the order',
    'src/util/Util.h:5: util includes "top/Top.h": top lies above util in the order',
]


def main(checker, fixture):
    run = subprocess.run([sys.executable, checker, '--root', fixture], capture_output=True, text=True)
    got = run.stdout.splitlines()
    ok = True
    if run.returncode != 1:
        print('exit status %d, wanted 1' % run.returncode)
        ok = False
    for line in EXPECTED:
        if line not in got:
            print('missing: ' + line)
            ok = False
    for line in got:
        if line not in EXPECTED:
            print('unexpected: ' + line)
            ok = False
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], sys.argv[2]))
