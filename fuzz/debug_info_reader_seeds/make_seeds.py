#!/usr/bin/env python3
# Writes the seeds of fuzz_debug_info_reader (run by hand, with GCC and binutils): the
# debug information of small libraries built from one.cpp and two.cpp (DWARF 5, with
# inlined calls), kept as the ELF file objcopy --only-keep-debug writes and as the
# target's list of sections, each with three return addresses in its functions.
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

os.makedirs(out, exist_ok=True)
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
