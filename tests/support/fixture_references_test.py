#!/usr/bin/env python3
"""Checks that test fixtures keep their managed references where the collector looks.

GoogleTest makes every fixture with new, in memory the collector does not scan, so a
fixture holding an objrt::Ref member must derive from objrt::Rooted (directly or through
a base fixture), whose objects the collector scans while they live. A fixture member that
keeps references in memory of its own (a std::vector, a map, a std::function, a
unique_ptr of them) is refused even then: that memory is not scanned; hold Handles there,
or use objrt::RootedVector, whose elements are scanned.

Run from anywhere: python3 tests/support/fixture_references_test.py"""
import os
import re
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FOLDERS = ('tests', 'game', 'api', 'runtime', 'platform', 'Classes', 'bench', 'fuzz', 'tools')
SUFFIXES = ('.cpp', '.h', '.inc', '.hh')

CLASS = re.compile(r'\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?(?::\s*([^{;]*?))?\{')
ALIAS = re.compile(r'\busing\s+(\w+)\s*=\s*(?:::)?(?:objrt::)?Ref<')
FIXTURE_BASE = re.compile(r'\btesting::(?:Test|TestWithParam)\b')
HEAP_OWNER = re.compile(r'\b(?:vector|deque|list|forward_list|map|multimap|unordered_map|set|multiset|'
                        r'unordered_set|function|unique_ptr|shared_ptr)\s*<')
REF = re.compile(r'(?<!mtl::)\bRef\s*<')


# Where a comment, a string or a character literal may start.
LITERAL_START = re.compile(r"""/[/*]|"|'""")


def strip_comments_and_strings(text):
    """The text with comments removed and string and character literals emptied."""
    out = []
    i, n = 0, len(text)
    while i < n:
        m = LITERAL_START.search(text, i)
        if not m:
            out.append(text[i:])
            break
        out.append(text[i:m.start()])
        i = m.start()
        if text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            i = n if j < 0 else j + 2
        elif text[i] == '"' and i > 0 and text[i - 1] == 'R':
            m = re.match(r'"([^(]*)\(', text[i:])
            end = text.find(')' + m.group(1) + '"', i) if m else -1
            i = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""')
        elif text[i] in '"\'' and not (text[i] == "'" and i > 0 and text[i - 1].isalnum()):
            quote, j = text[i], i + 1
            while j < n and text[j] != quote and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(quote * 2)
            i = j + 1
        else:
            out.append(text[i])
            i += 1
    return ''.join(out)


def class_body(text, brace):
    depth = 0
    for j in range(brace, len(text)):
        if text[j] == '{':
            depth += 1
        elif text[j] == '}':
            depth -= 1
            if depth == 0:
                return text[brace + 1:j]
    return text[brace + 1:]


def member_declarations(body):
    """The data member declarations at the top level of a class body (initialisers and
    function bodies dropped; functions, types, aliases and statics skipped)."""
    statements, current, depth = [], [], 0
    for c in body:
        if c == '{':
            depth += 1
            if depth == 1:
                current.append('{}')
        elif c == '}':
            depth -= 1
            if depth == 0 and re.search(r'\)[^;=]*\{\}$', ''.join(current)):
                statements.append(''.join(current))   # a function with its body
                current = []
        elif depth == 0:
            if c == ';':
                statements.append(''.join(current))
                current = []
            else:
                current.append(c)
    members = []
    for statement in statements:
        s = re.sub(r'\b(?:public|protected|private)\s*:', ' ', statement).strip()
        if not s or re.match(r'(?:using|typedef|friend|static|template|enum|class|struct|union|OBJRT_|#)\b', s):
            continue
        declaration = re.split(r'=|\{\}', s, maxsplit=1)[0]
        if '(' in declaration:
            continue
        members.append(' '.join(declaration.split()))
    return members


def read_tree(root):
    texts = {}
    for folder in FOLDERS:
        for path, dirs, names in os.walk(os.path.join(root, folder)):
            dirs[:] = [d for d in dirs if not d.startswith(('build', '.'))]
            for name in names:
                if name.endswith(SUFFIXES):
                    full = os.path.join(path, name)
                    with open(full, encoding='utf-8', errors='replace') as f:
                        texts[os.path.relpath(full, root)] = strip_comments_and_strings(f.read())
    return texts


def findings(texts):
    """(file, class, message) for each fixture that keeps references unscanned."""
    classes = []   # (file, name, bases, members)
    aliases = set()
    for path, text in texts.items():
        aliases.update(ALIAS.findall(text))
        for m in CLASS.finditer(text):
            classes.append((path, m.group(1), m.group(2) or '', member_declarations(class_body(text, m.end() - 1))))
    # The recording Metal stand-in has a Ref of its own.
    other_refs = {path for path, text in texts.items() if re.search(r'\bmtl\b', text) and 'objrt' not in text}
    # A name that is also a class somewhere is not taken for an alias of Ref.
    aliases -= {name for _, name, _, _ in classes}

    def base_names(bases):
        return [b.split('::')[-1] for b in re.findall(r'[\w:]+', re.sub(r'<[^<>]*>', '', bases))]

    def holds_ref(member):
        if re.search(r'\bmtl::', member):
            return False
        words = set(re.findall(r'\w+', member))
        return bool(REF.search(member)) or any(
            re.search(r'\b%s\b(?!\s*[*&])' % re.escape(a), member) for a in words & aliases)

    def refers_only(member):
        # A pointer or a reference to something holding references holds none itself.
        return bool(re.search(r'>\s*[*&]', member)) and not HEAP_OWNER.search(member)

    # A base is looked for in the class's own file, then in the headers (each .cpp is a
    # program's own: names repeat across programs).
    def resolve(path, base, marked):
        return (path, base) in marked or any(
            name == base and other.endswith('.h') for other, name in marked)

    def propagate(start, seed):
        marked = set(seed)
        changed = True
        while changed:
            changed = False
            for path, name, bases, _ in classes:
                if (path, name) in marked or not start(path, name):
                    continue
                if any(resolve(path, b, marked) for b in base_names(bases)):
                    marked.add((path, name))
                    changed = True
        return marked

    fixtures = propagate(lambda p, n: True,
                         {(path, name) for path, name, bases, _ in classes if FIXTURE_BASE.search(bases)})
    rooted = propagate(lambda p, n: (p, n) in fixtures,
                       {(path, name) for path, name, bases, _ in classes
                        if (path, name) in fixtures and 'Rooted' in base_names(bases)})
    found = []
    for path, name, bases, members in classes:
        if (path, name) not in fixtures or path in other_refs:
            continue
        for member in members:
            if not holds_ref(member) or refers_only(member):
                continue
            if HEAP_OWNER.search(member) and 'RootedAllocator' not in member:
                found.append((path, name, 'keeps references in memory the collector does not scan (hold '
                                          'Handles there, or use objrt::RootedVector): ' + member))
            elif (path, name) not in rooted:
                found.append((path, name, 'holds a reference but is not objrt::Rooted: ' + member))
    return found


class FixtureReferences(unittest.TestCase):
    def test_the_checker_tells_rooted_fixtures_from_unscanned_references(self):
        cases = [
            ('class A : public ::testing::Test { Ref<X> m_X; };', 1),
            ('class A : public ::testing::Test, public objrt::Rooted { objrt::Ref<X> m_X; };', 0),
            ('class A : public ::testing::Test, public objrt::Rooted {};\n'
             'class B : public A { Ref<X> m_X; };', 0),
            ('class A : public ::testing::TestWithParam<int> {};\nclass B : public A { Ref<X> m_X; };', 1),
            ('using XRef = objrt::Ref<X>;\nclass A : public ::testing::Test { XRef m_X = nullptr; };', 1),
            ('class A : public ::testing::Test, public objrt::Rooted { std::vector<Ref<X>> m_Xs; };', 1),
            ('class A : public ::testing::Test { std::vector<objrt::Handle<X>> m_Xs; Ref<X>* m_Slot; };', 0),
            ('class A : public ::testing::Test, public objrt::Rooted { objrt::RootedVector<Ref<X>> m_Xs; };', 0),
            ('class A : public ::testing::Test { void F() { Ref<X> local; } Ref<X> Get() const; };', 0),
            ('struct Scene { Ref<X> m_X; };', 0),
            ('class A : public ::testing::Test { mtl::Ref<Queue> m_Queue; };', 0),
            ('class A : ::testing::Test {};\nstruct B : A { Ref<X> m_X; };', 1),
        ]
        for text, count in cases:
            with self.subTest(text=text):
                self.assertEqual(len(findings({'t.cpp': strip_comments_and_strings(text)})), count)

    def test_every_fixture_keeps_its_references_where_the_collector_looks(self):
        found = findings(read_tree(ROOT))
        self.assertEqual(['%s: %s %s' % f for f in found], [])


if __name__ == '__main__':
    unittest.main()
