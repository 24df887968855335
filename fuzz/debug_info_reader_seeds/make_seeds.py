#!/usr/bin/env python3
# Writes the seeds of fuzz_debug_info_reader (run by hand, with GCC and binutils): the
# debug information of small libraries built from one.cpp and two.cpp (DWARF 5, with
# inlined calls), kept as the ELF file objcopy --only-keep-debug writes and as the
# target's list of sections, each with three return addresses in its functions; and
# units made here that a damaged file could hold (hostile-*), kept as replays.
import os, struct, subprocess, sys, tempfile

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, '..', 'corpus', 'debug_info_reader')
SECTIONS = ['.debug_info', '.debug_abbrev', '.debug_line', '.debug_str', '.debug_line_str',
            '.debug_rnglists', '.debug_addr', '.debug_str_offsets']

def build(work, name, sources, opt):
    lib = os.path.join(work, name + '.so')
    debug = os.path.join(work, name + '.debug')
    subprocess.check_call(['g++', opt, '-gdwarf-5', '-fPIC', '-shared', '-ffile-prefix-map=' + here + '=.',
                           '-o', lib] + [os.path.join(here, s) for s in sources], cwd=here)
    subprocess.check_call(['objcopy', '--only-keep-debug', lib, debug])
    return lib, debug

def symbols(lib):
    found = {}
    for line in subprocess.check_output(['nm', lib], text=True).splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in 'tTwW':
            found[parts[2]] = int(parts[0], 16)
    return found

def sections(path):
    data = open(path, 'rb').read()
    shoff, = struct.unpack_from('<Q', data, 0x28)
    shnum, shstrndx = struct.unpack_from('<HH', data, 0x3c)
    heads = [struct.unpack_from('<IIQQQQIIQQ', data, shoff + 64 * i) for i in range(shnum)]
    names = heads[shstrndx]
    def name(h):
        start = names[4] + h[0]
        return data[start:data.index(b'\0', start)].decode()
    return {name(h): data[h[4]:h[4] + h[5]] for h in heads if h[1] != 8}  # not NOBITS

def seed(name, flags, pcs, body):
    head = bytes([flags]) + b''.join(struct.pack('<Q', pc) for pc in pcs)
    with open(os.path.join(out, name), 'wb') as f:
        f.write(head + body)

def uleb(v):
    b = b''
    while True:
        byte = v & 0x7f
        v >>= 7
        b += bytes([byte | (0x80 if v else 0)])
        if not v:
            return b

def sleb(v):
    b = b''
    while True:
        byte = v & 0x7f
        v >>= 6
        if v in (0, -1):
            return b + bytes([byte])
        v >>= 1
        b += bytes([byte | 0x80])

# One unit of code at [0x1000, 0x1100) with one function over it and a line program
# from 0x1000 (as the objrt tests' OneUnit): its DIE may refer to a DIE whose many
# specifications refer to itself, the file table name many files of one long
# directory, and many functions more name one range list of many ranges.
def one_unit(self_references=False, files=2, directory=4, sharing=0, entries=0):
    references = 200
    abbrev = uleb(1) + uleb(0x11) + b'\1' + b''.join(map(uleb, [0x11, 1, 0x12, 7, 0x10, 0x17, 0, 0]))
    abbrev += uleb(2) + uleb(0x2e) + b'\0' + b''.join(map(uleb, [3, 8, 0x11, 1, 0x12, 7]))
    if self_references:
        abbrev += uleb(0x31) + uleb(0x13)
    abbrev += uleb(0) + uleb(0)
    abbrev += uleb(3) + uleb(0x2e) + b'\0' + (uleb(0x47) + uleb(0x13)) * references + uleb(0) + uleb(0)
    abbrev += uleb(4) + uleb(0x2e) + b'\0' + b''.join(map(uleb, [3, 8, 0x55, 0x17, 0, 0])) + uleb(0)
    dies = uleb(1) + struct.pack('<QQI', 0x1000, 0x100, 0)
    dies += uleb(2) + b'lookup_target\0' + struct.pack('<QQ', 0x1000, 0x100)
    if self_references:
        declaration = 12 + len(dies) + 4
        dies += struct.pack('<I', declaration) + uleb(3) + struct.pack('<I', declaration) * references
    dies += (uleb(4) + b'sharing\0' + struct.pack('<I', 12)) * sharing + uleb(0)
    lists = struct.pack('<IHBBI', 8, 5, 8, 0, 0)
    lists += b''.join(b'\4' + uleb(3 * i) + uleb(3 * i + 1) for i in range(entries)) + b'\0'
    info = struct.pack('<IHBBI', 8 + len(dies), 5, 1, 8, 0) + dies
    tables = bytes([1, 1, 0, 0xfb, 14, 13, 0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1])
    tables += b'\1' + uleb(1) + uleb(8) + uleb(1) + b'/' + b's' * (directory - 1) + b'\0'
    tables += b'\2' + uleb(1) + uleb(8) + uleb(2) + uleb(0x0b) + uleb(files) + b'a.cpp\0\0' * files
    program = b'\0' + uleb(9) + b'\2' + struct.pack('<Q', 0x1000) + b'\3' + sleb(9)
    program += b'\1\2' + uleb(0x100) + b'\0' + uleb(1) + b'\1'
    after = struct.pack('<HBBI', 5, 8, 0, len(tables)) + tables + program
    line = struct.pack('<I', len(after)) + after
    body = b''
    for part in [info, abbrev, line, b'', b'', lists]:
        body += struct.pack('<I', len(part)) + part
    return body

os.makedirs(out, exist_ok=True)
for name, unit in [('hostile-self-references', one_unit(self_references=True)),
                   ('hostile-files-of-a-long-directory', one_unit(files=400, directory=64 * 1024)),
                   ('hostile-functions-of-one-list', one_unit(sharing=300, entries=5000))]:
    seed(name + '.sections', 1, [0x1011, 0x2001, 0x1001], unit)
with tempfile.TemporaryDirectory() as work:
    for name, sources, opt, picks in [
            ('one-o2', ['one.cpp'], '-O2', [('seed_entry', 0x61), ('seed_entry', 5), ('_ZNK6shapes4Area2OfEii.isra.0', 4)]),
            ('two-o2', ['one.cpp', 'two.cpp'], '-O2', [('_Z10other_hashPKji', 12), ('seed_entry', 0x61), ('seed_entry', 0x30)]),
            ('one-o0', ['one.cpp'], '-O0', [('_Z3SumIiET_PKS0_i', 0x20), ('_ZN6shapes5TwiceEi', 6), ('seed_entry', 0x20)])]:
        lib, debug = build(work, name, sources, opt)
        found = symbols(lib)
        pcs = [found[symbol] + offset + 1 for symbol, offset in picks]
        seed(name + '.elf', 0, pcs, open(debug, 'rb').read())
        have = sections(debug)
        body = b''
        for s in SECTIONS:
            part = have.get(s, b'')
            body += struct.pack('<I', len(part)) + part
        seed(name + '.sections', 1, pcs, body)
        seed(name + '.forget.sections', 3, pcs, body)
