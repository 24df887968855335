#!/usr/bin/env python3
"""Splits a test program's sources into unity groups whose files can share one
translation unit.

    unity_groups.py SIZE ROOT LIST

LIST holds one program a line: its name, then its sources (absolute paths), separated
by spaces; a name ending in "/N" groups that line's files by N instead of SIZE, and one
ending in "/N/strict" groups them strictly and balanced (files of several folders). Prints one line per file that joins a group: "<program> <group> <file>".
Files left out are compiled on their own. Two files go into different groups when both declare the
same name at namespace scope (helpers in anonymous namespaces, static functions,
types, aliases, constants, test names) or define the same macro, or when one
brings in a name (a using-declaration, or a using-directive for a namespace of
a project header it includes) that the other declares or sees at its top level
through the project headers it includes. A using-directive for a namespace the file
itself declares counts as declaring that namespace's names where the directive stands.

The clang pass groups strictly (group's `strict`): it also reads nested namespace
definitions (namespace a::b) and the enumerators of unscoped enums, and takes a
using-directive's namespace as found from the namespace the directive is written
in, its names as seen there. The build's own grouping keeps the plainer reading, so
its units do not change with these.

The scan reads declarations only roughly (no preprocessor, no templates'
arguments); it errs towards keeping files apart.
"""
import functools
import os
import re
import sys

WORD = re.compile(r"[A-Za-z_]\w*")
KEYWORDS = {
    "const", "constexpr", "static", "inline", "extern", "volatile", "unsigned", "signed",
    "int", "char", "bool", "void", "float", "double", "long", "short", "auto", "struct",
    "class", "enum", "union", "typename", "template", "operator", "noexcept", "override",
    "final", "thread_local", "mutable", "consteval", "constinit", "decltype", "return",
}


TOKEN = re.compile(r"//|/\*|R\"|[\"']")
RAW = re.compile(r'R"([^(\s]*)\(')


def strip(text):
    """Comments, string and character literals blanked; line structure kept."""
    out = []
    i, n = 0, len(text)
    while True:
        m = TOKEN.search(text, i)
        if not m:
            out.append(text[i:])
            break
        j = m.start()
        out.append(text[i:j])
        token = m.group()
        if token == "//":
            k = text.find("\n", j)
            i = n if k < 0 else k
        elif token == "/*":
            k = text.find("*/", j + 2)
            k = n if k < 0 else k + 2
            out.append("\n" * text.count("\n", j, k))
            i = k
        elif token == 'R"':
            raw = RAW.match(text, j)
            if not raw:
                out.append("R")
                i = j + 1
                continue
            end = ")" + raw.group(1) + '"'
            k = text.find(end, raw.end())
            k = n if k < 0 else k + len(end)
            out.append('""' + "\n" * text.count("\n", j, k))
            i = k
        else:
            k = j + 1
            while k < n and text[k] != token:
                k += 2 if text[k] == "\\" else 1
            out.append(token + token)
            i = k + 1
    return "".join(out)


def scan(path, strict=False):
    """The names a file declares at namespace scope, the names it brings in with
    using-declarations, the namespaces of its using-directives (with the namespace
    each is written in) and its includes. With `strict` it also reads nested
    namespace definitions (a::b) and the enumerators of unscoped enums."""
    with open(path, encoding="utf-8", errors="replace") as f:
        raw = f.read()
    names = set()
    internal = INTERNAL.setdefault(path, set())  # names of internal linkage among them
    imported = set()  # names brought in by using-declarations
    directives = set()  # namespaces brought in by using-directives
    includes = re.findall(r'^\s*#\s*include\s*"([^"]+)"', raw, re.M)
    undefined = set(re.findall(r"^\s*#\s*undef\s+(\w+)", raw, re.M))
    for m in re.finditer(r"^\s*#\s*define\s+(\w+)", raw, re.M):
        if m.group(1) not in undefined:
            names.add("#" + m.group(1))
    text = strip(raw)
    # IMPLEMENT_...(Class) defines members of a class declared elsewhere: two files
    # that do it for the same class cannot share a unit.
    for m in re.finditer(r"^\s*(IMPLEMENT_[A-Z0-9_]+)\s*\(\s*([\w:]+)\s*\)", text, re.M):
        names.add("%s(%s)" % m.groups())
    text = re.sub(r"^\s*#.*(\\\n.*)*$", "", text, flags=re.M)  # preprocessor lines
    # Walk the braces: a stack of scopes, each "ns:<name>" or "other".
    stack = []

    def scope_path():
        return "::".join(s[3:] for s in stack if s.startswith("ns:") and s != "ns:")

    def declare(head, opens_body):
        # Attributes ([[gnu::noinline]] void F()) name nothing; their brackets would
        # hide the declared name.
        head = " ".join(ATTRIBUTE.sub(" ", head).split())
        if not head:
            return
        m = re.match(r"using\s+namespace\s+([\w:]+)", head)
        if m:
            directives.add((scope_path(), m.group(1)))
            return
        m = re.match(r"(?:TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\s*\(\s*(\w+)\s*,\s*(\w+)", head)
        if m:
            names.add("%s_%s_Test" % (m.group(1), m.group(2)))
            return
        m = re.match(r"(?:template\s*<.*>\s*)?using\s+(\w+)\s*=", head)
        if m:
            names.add(scope_path() + "::" + m.group(1))
            return
        m = re.match(r"using\s+([\w:]+)\s*$", head)
        if m:
            imported.add(scope_path() + "::" + m.group(1).split("::")[-1])
            return
        m = re.match(r"(?:template\s*<.*>\s*)?(?:struct|class|union|enum(?:\s+class|\s+struct)?)\s+(?:\[\[.*?\]\]\s*)?(\w+)", head)
        if m and (opens_body or "(" not in head):
            names.add(scope_path() + "::" + m.group(1))
            # An opaque enum's underlying type (enum E : int32_t;) declares nothing.
            if opens_body or ":" not in head or OPAQUE_ENUM.match(head):
                return
        if head.startswith(("static_assert", "extern \"\"", "namespace")):
            return
        # A function or variable: the last name before "(", "=", "[" or "{".
        cut = len(head)
        for ch in "(=[{":
            k = head.find(ch)
            if k >= 0:
                cut = min(cut, k)
        # A macro call at namespace scope (REGISTER(...);) declares nothing we can see.
        if re.match(r"[A-Z][A-Z0-9_]*\s*\(", head):
            return
        words = [w for w in WORD.findall(head[:cut]) if w not in KEYWORDS]
        if words and not head[:cut].rstrip().endswith("::"):
            name = words[-1]
            if "operator" in head[:cut + 1]:
                return
            # Members defined outside their class (A::f) belong to the class.
            before = head[:cut].rstrip()
            if before.endswith(name) and before[: -len(name)].rstrip().endswith("::"):
                return
            names.add(scope_path() + "::" + name)
            if "ns:" in stack or head.startswith("static "):
                internal.add(scope_path() + "::" + name)

    # The text between two braces or semicolons is one head; only heads at namespace
    # scope are read. `others` counts the scopes on the stack that are not namespaces.
    # The body of an unscoped enum at namespace scope declares its enumerators there.
    others = 0
    start = 0
    enum_body = None
    for m in DELIMITER.finditer(text):
        c = m.group()
        head = text[start:m.start()] if others == 0 else ""
        start = m.end()
        if c == "{":
            ns = re.search(NAMESPACE if strict else r"\bnamespace\s*(\w*)\s*$", head)
            if ns and others == 0:
                stack.append("ns:" + re.sub(r"\s+", "", ns.group(1)))
            else:
                if others == 0:
                    declare(head, True)
                    if strict and UNSCOPED_ENUM.match(" ".join(head.split())):
                        enum_body = m.end()
                stack.append("other")
                others += 1
        elif c == "}":
            if stack:
                if stack.pop() == "other":
                    others -= 1
                    if others == 0 and enum_body is not None:
                        body = text[enum_body:m.start()]
                        while True:  # initialisers' parentheses, innermost first
                            body, n = re.subn(r"\([^()]*\)", "", body)
                            if not n:
                                break
                        for item in body.split(","):
                            e = WORD.match(item.strip())
                            if e:
                                names.add(scope_path() + "::" + e.group())
                                if "ns:" in stack:
                                    internal.add(scope_path() + "::" + e.group())
                        enum_body = None
        elif others == 0:
            declare(head, False)
    return names, imported, directives, includes


DELIMITER = re.compile(r"[{};]")
ATTRIBUTE = re.compile(r"\[\[.*?\]\]")
OPAQUE_ENUM = re.compile(r"(?:template\s*<.*>\s*)?enum(?:\s+class|\s+struct)?\s+\w+\s*:\s*[\w\s:]+$")
NAMESPACE = re.compile(r"\bnamespace\s*((?:\w+\s*::\s*)*\w*)\s*$")
UNSCOPED_ENUM = re.compile(r"(?:typedef\s+)?enum(?!\s+(?:class|struct)\b)(?:\s+\w+)?\s*(?::[\w\s:]+)?$")
HEADERS = {}
INTERNAL = {}


def resolve(root, source, include):
    return resolve_in(root, os.path.dirname(source), include)


@functools.lru_cache(maxsize=None)
def resolve_in(root, folder, include):
    for base in (folder, root):
        path = os.path.normpath(os.path.join(base, include))
        if os.path.isfile(path):
            return path
    return None


def header_names(root, source, includes, strict=False):
    """The names the project headers a file includes declare, directly or through
    other project headers."""
    names = set()
    seen = set()
    todo = [(source, i) for i in includes]
    while todo:
        path = resolve(root, *todo.pop())
        if path is None or path in seen:
            continue
        seen.add(path)
        if (path, strict) not in HEADERS:
            try:
                declared, _, _, more = scan(path, strict)
            except OSError:
                declared, more = set(), []
            HEADERS[path, strict] = (declared, more)
        declared, more = HEADERS[path, strict]
        names |= declared
        todo.extend((path, i) for i in more)
    return names


def nominated(scope, space, strict):
    """(prefix of the nominated namespace's names, scope they become visible in) for
    `using namespace space` written in namespace `scope`: a relative name may name a
    namespace nested in `scope` or in any scope around it, and its names are then
    found from `scope`. Without `strict`, the name is taken as written from the top
    level and its names as seen there."""
    if not strict:
        return [(space.lstrip(":") + "::", "")]
    if space.startswith("::"):
        return [(space[2:] + "::", scope)]
    parts = scope.split("::") if scope else []
    into = "::".join(parts)
    return [("::".join(parts[:k] + [space]) + "::", into) for k in range(len(parts), -1, -1)]


def own_nominated(declared, directives):
    """The names a file's using-directives bring in from namespaces the file itself
    declares (namespace game { namespace helpers { void F(); } using namespace
    helpers; }): in a batch they meet the other files' names of the directive's
    namespace as if the file declared them there, so they count as its declarations.
    The namespace is found as C++ finds it, from the scope the directive is written in,
    whatever the grouping's mode."""
    names = set()
    for scope, space in directives:
        for prefix, into in nominated(scope, space, True):
            for name in declared:
                if name.startswith(prefix) and "::" not in name[len(prefix):]:
                    names.add(into + "::" + name[len(prefix):])
    return names


def group(size, root, files, strict=False, balance=False):
    """Groups of at most `size` files that can share a translation unit. With `strict`
    (or `balance`), a file also stays apart from files whose project headers declare,
    at the top level or in any namespace, a name it gives internal linkage (a helper in
    an anonymous namespace beside a header's inline function of the same name makes
    calls ambiguous; a helper `Log` in an anonymous namespace of `game` beside a class
    `game::Log` of another file's header makes the class's name ambiguous), and the
    other way round: for groups that mix folders, whose files see each other's headers.

    With `balance` (files of many folders), a name that more files declare than there
    would be groups of `size` sets the number of groups instead: each of those files
    needs a group of its own, so the files are spread over that many smaller groups,
    where groups of `size` filled first would leave the last of them compiled alone."""
    scanned = {}
    for path in files:
        try:
            scanned[path] = scan(path, strict)
        except OSError:
            continue
    if balance and len(scanned) > 1:
        counts = {}
        for declared, _, _, _ in scanned.values():
            for name in declared:
                counts[name] = counts.get(name, 0) + 1
        most = max(counts.values(), default=1)
        if most > -(-len(scanned) // size):
            size = min(size, max(2, -(-len(scanned) // most)))
            # The files declaring the most common names open the groups; the others
            # fill them.
            files = sorted(scanned, key=lambda p: -max((counts[n] for n in scanned[p][0]), default=0))
    groups = []  # [declared, imported, visible, files, global names from headers, internal names]
    for path in files:
        if path not in scanned:
            continue
        declared, imported, directives, includes = scanned[path]
        # The scan's sets are the file's own: the groups below take copies.
        imported = set(imported)
        declared = set(declared) | own_nominated(declared, directives)
        from_headers = header_names(root, path, includes, strict)
        # Names the file sees at its top level besides its own: its headers' global names.
        # In the clang pass's batches (strict, not balanced) also its headers' names of
        # every namespace, which a using-declaration or using-directive written in that
        # namespace meets (`using shopui::Utf8;` in `game` beside `game::Utf8` of another
        # file's header); the build's balanced units, which GCC compiles, stay as they are.
        batch = strict and not balance
        visible = declared | {n for n in from_headers if batch or n.startswith("::")}
        # A using-directive makes the namespace's names visible at the file's top
        # level, where they meet the other files' own declarations and those of
        # the headers the other files include: the names of its headers' namespaces
        # and of the file's own (a helper of `namespace tab` beside `using namespace
        # tab;` meets another file's helper of the same name).
        for scope, space in directives:
            for prefix, into in nominated(scope, space, strict):
                for name in from_headers | declared:
                    if name.startswith(prefix) and "::" not in name[len(prefix):]:
                        imported.add(into + "::" + name[len(prefix):])
        seen = visible - declared
        if strict or balance:
            seen = (visible | from_headers) - declared
        internal = INTERNAL.get(path, set())
        for g in groups:
            if (len(g[3]) < size and not (g[0] & declared) and not (g[1] & visible)
                    and not (g[2] & imported)
                    and not ((strict or balance) and ((g[4] & internal) or (g[5] & seen)))):
                g[0] |= declared
                g[1] |= imported
                g[2] |= visible
                g[3].append(path)
                g[4] |= seen
                g[5] |= internal
                break
        else:
            groups.append([set(declared), set(imported), set(visible), [path], set(seen), set(internal)])
    return [g[3] for g in groups if len(g[3]) > 1]


def main():
    size = int(sys.argv[1])
    root = sys.argv[2]
    with open(sys.argv[3], encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            name, _, own = words[0].partition("/")
            own, _, mode = own.partition("/")
            strict = mode == "strict"
            for k, files in enumerate(group(int(own) if own else size, root, words[1:], strict, balance=strict)):
                for path in files:
                    print(name, k, path)


if __name__ == "__main__":
    main()
