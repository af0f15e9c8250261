#!/usr/bin/env python3
"""Checks that every library of src/ includes only its own headers and those
of the libraries it declares, directly or through them, and that nothing it
declares lies above it in the order of src/CMakeLists.txt.

The libraries and their order come from set(HOMLINGS_LIBRARIES ...) in
src/CMakeLists.txt, each library's dependencies from the DEPS of its
homlings_library(...) call. A file listed in an add_executable(...) of the
folder belongs to that program, which may include what it links. Prints one
line per violation, "FILE:LINE: text", and exits 1 when there is any.
"""
import argparse
import os
import re
import sys

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
SOURCE_SUFFIXES = ('.h', '.hpp', '.inl', '.c', '.cc', '.cpp')
KEYWORDS = {'PUBLIC', 'PRIVATE', 'INTERFACE'}


class Command:
    def __init__(self, name, args, lines):
        self.name = name
        self.args = args
        self.lines = lines  # the line of each argument


def parse_cmake(path):
    """The commands of a CMake file: name, unquoted arguments and their lines."""
    with open(path, encoding='utf-8') as f:
        text = f.read()
    commands = []
    i, line, n = 0, 1, len(text)
    while i < n:
        c = text[i]
        if c == '\n':
            line += 1
            i += 1
        elif c == '#':
            while i < n and text[i] != '\n':
                i += 1
        elif c.isalpha() or c == '_':
            m = re.compile(r'[A-Za-z_][A-Za-z0-9_]*\s*\(').match(text, i)
            if not m:
                i += 1
                continue
            name = m.group(0).split('(')[0].strip().lower()
            i = m.end()
            args, lines, word, depth = [], [], None, 1
            while i < n and depth > 0:
                c = text[i]
                if c == '"':
                    j = i + 1
                    while j < n and text[j] != '"':
                        if text[j] == '\\':
                            j += 1
                        j += 1
                    if word is None:
                        lines.append(line)
                    word = (word or '') + text[i + 1:j]
                    line += text[i:j].count('\n')
                    i = j + 1
                    continue
                if c == '#':
                    while i < n and text[i] != '\n':
                        i += 1
                    continue
                if c == '(':
                    depth += 1
                elif c == ')':
                    depth -= 1
                    if depth == 0:
                        break
                if c.isspace():
                    if word is not None:
                        args.append(word)
                        word = None
                    if c == '\n':
                        line += 1
                else:
                    if word is None:
                        lines.append(line)
                    word = (word or '') + c
                i += 1
            if word is not None:
                args.append(word)
            i += 1
            commands.append(Command(name, args, lines))
        else:
            i += 1
    return commands


def split_keywords(args, keywords):
    """(argument, line) pairs grouped by the keyword before them ('' for the
    first ones)."""
    groups, key = {'': []}, ''
    for a in args:
        if a[0] in keywords:
            key = a[0]
            groups.setdefault(key, [])
        else:
            groups[key].append(a)
    return groups


class Library:
    def __init__(self, folder, index):
        self.folder = folder
        self.index = index
        self.name = None
        self.deps = []          # (name, line)
        self.cmake = None
        self.programs = {}      # program -> (set of source paths, linked names)
        self.visible = set()    # folders it may include


def rel(root, path):
    return os.path.relpath(path, root).replace(os.sep, '/')


def load_libraries(root, violations):
    order_file = os.path.join(root, 'src', 'CMakeLists.txt')
    order = None
    for cmd in parse_cmake(order_file):
        if cmd.name == 'set' and cmd.args and cmd.args[0] == 'HOMLINGS_LIBRARIES':
            order = cmd.args[1:]
            break
    if order is None:
        raise SystemExit('%s: no set(HOMLINGS_LIBRARIES ...)' % rel(root, order_file))
    libraries = []
    for index, folder in enumerate(order):
        cmake = os.path.join(root, 'src', folder, 'CMakeLists.txt')
        if not os.path.isfile(cmake):
            continue  # not built yet
        lib = Library(folder, index)
        lib.cmake = rel(root, cmake)
        links = {}
        for cmd in parse_cmake(cmake):
            if cmd.name == 'homlings_library' and cmd.args:
                lib.name = cmd.args[0]
                groups = split_keywords(list(zip(cmd.args, cmd.lines))[1:], {'DEPS', 'SYSTEM', 'EXCLUDE'})
                lib.deps = groups.get('DEPS', [])
            elif cmd.name == 'add_executable' and cmd.args:
                sources = {os.path.normpath(os.path.join(folder, s)).replace(os.sep, '/')
                           for s in cmd.args[1:] if not s.isupper()}
                lib.programs[cmd.args[0]] = sources
            elif cmd.name == 'target_link_libraries' and cmd.args:
                links.setdefault(cmd.args[0], []).extend(a for a in cmd.args[1:] if a not in KEYWORDS)
        if lib.name is None:
            violations.append((lib.cmake, 1, 'no homlings_library() for the folder %s' % folder))
            continue
        lib.programs = {p: (s, links.get(p, [])) for p, s in lib.programs.items()}
        libraries.append(lib)
    return libraries


def resolve(libraries, violations):
    by_name = {lib.name: lib for lib in libraries}
    for lib in libraries:  # in order: what a library sees is known before it
        lib.visible = {lib.folder}
        for dep, line in lib.deps:
            other = by_name.get(dep)
            if other is None:
                violations.append((lib.cmake, line, '%s declares %s, which is no library' % (lib.name, dep)))
            elif other.index >= lib.index:
                violations.append((lib.cmake, line, '%s declares %s, which lies above it in the order'
                                   % (lib.name, dep)))
            else:
                lib.visible |= other.visible
    return by_name


def library_of(include, folders):
    """The folder of the library whose header the include names, or None."""
    best = None
    for f in folders:
        if include.startswith(f + '/') and (best is None or len(f) > len(best)):
            best = f
    return best


def check_file(root, path, owner, visible, libraries, by_folder, violations):
    folders = [lib.folder for lib in libraries]
    with open(path, encoding='utf-8', errors='replace') as f:
        for number, text in enumerate(f, 1):
            m = INCLUDE_RE.match(text)
            if not m:
                continue
            include = m.group(1) or m.group(2)
            where = rel(root, path)
            if '..' in include.split('/'):
                violations.append((where, number, '%s includes "%s", a path out of its folder' % (owner.label, include)))
                continue
            # As the compiler: the including file's folder first, then the roots.
            near = os.path.join(os.path.dirname(path), include)
            if os.path.isfile(near):
                include_path = rel(os.path.join(root, 'src'), near)
            else:
                include_path = include
            target = library_of(include_path, folders)
            if target is None or target in visible:
                continue
            other = by_folder[target]
            if owner.index is not None and other.index > owner.index:
                why = '%s lies above %s in the order' % (other.name, owner.label)
            else:
                why = '%s does not %s %s' % (owner.label, owner.verb, other.name)
            violations.append((where, number, '%s includes "%s": %s' % (owner.label, include, why)))


class Owner:
    def __init__(self, label, index, verb):
        self.label = label
        self.index = index
        self.verb = verb


def check_tree(root):
    violations = []
    libraries = load_libraries(root, violations)
    by_name = resolve(libraries, violations)
    by_folder = {lib.folder: lib for lib in libraries}
    files = 0
    for lib in libraries:
        base = os.path.join(root, 'src', lib.folder)
        nested = {os.path.join(root, 'src', o.folder) for o in libraries
                  if o.folder.startswith(lib.folder + '/')}
        program_of = {}
        for program, (sources, links) in lib.programs.items():
            seen = set()
            for name in links:
                if name in by_name:
                    seen |= by_name[name].visible
            owner = Owner('program %s' % program, None, 'link')
            for s in sources:
                program_of[s] = (owner, seen)
        library_owner = Owner(lib.name, lib.index, 'declare')
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames[:] = sorted(d for d in dirnames if os.path.join(dirpath, d) not in nested)
            for name in sorted(filenames):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(dirpath, name)
                owner, visible = program_of.get(rel(os.path.join(root, 'src'), path), (library_owner, lib.visible))
                check_file(root, path, owner, visible, libraries, by_folder, violations)
                files += 1
    return libraries, files, violations


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--root', default=os.path.normpath(os.path.join(here, '..', '..')),
                    help='the tree holding src/ (default: %(default)s)')
    args = ap.parse_args(argv)
    libraries, files, violations = check_tree(args.root)
    for where, line, text in sorted(violations):
        print('%s:%d: %s' % (where, line, text))
    if violations:
        print('layering: %d violation(s)' % len(violations), file=sys.stderr)
        return 1
    print('layering: %d files of %d libraries, no violation' % (files, len(libraries)))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
