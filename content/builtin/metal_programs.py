#!/usr/bin/env python3
"""Gives the shaders of the engine's content texts Metal programs made from their
OpenGL ES 3 programs.

    metal_programs.py [--check [--clang CLANG]] FILE...

Each FILE is a content text (content/builtin/default_resources.txt,
content/demo/mainData.txt); its shaders are the `string m_Script "Shader ..."` lines.
In every pass whose "vp" program has "gles3 " sub-programs and no "metal " one, each
"gles3 " sub-program gets a "metal " sub-program beside it holding the vertex stage
("metal_vs"), and the pass gets a "fp" program of "metal " sub-programs holding the
fragment stages ("metal_fs"), with the same keywords. Passes that already carry Metal
programs (written by hand) are left as they are. With --check nothing is written: the
exit status is 1 when a file lacks programs this would add, and the passes are named.
The font shader ("GUI/Text Shader") of the built-in resources is a row that
vanta-builtin-rows writes from tools/serialized/BuiltinResourceRows.cpp: its text
there carries the same programs, copied from what this writes. With --clang as well,
every Metal program text of the files (those written by hand included) is
type-checked by that clang++ as C++ against content/builtin/metal_check/metal_stdlib, a
stand-in for Metal's library; its errors name the shader and the program's number.

The translation covers the GLSL these shaders are written in: one `main` per stage,
inputs, outputs and uniforms of float, vec and mat4 types, 2D, cube and shadow
samplers read with `texture` and `textureProj`. Everything runs in float precision;
the fragment colour is converted to half at the end. Uniforms of a stage form its
"$Globals" constant block in declaration order with Metal's alignment, described by
Float/Vector/Matrix lines; its samplers are units 0, 1, ... in declaration order.
Vertex inputs (_glesTANGENT on TexCoord2) are numbered as the Metal device numbers the bound targets (Vertex,
Color, Normal, TexCoord0-7 in that order). Anything else stops the script with the
shader's name and the construct.
"""
import os
import re
import subprocess
import sys
import tempfile


class Untranslatable(Exception):
    pass


# ---- Content text lines ----

SCRIPT_LINE = re.compile(r'^(\s*string m_Script ")(Shader .*)("\s*)$')


def unescape(text):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            i += 1
            n = text[i]
            if n == "n":
                out.append("\n")
            elif n in "\"\\":
                out.append(n)
            else:
                raise Untranslatable("unknown escape \\" + n)
        else:
            out.append(c)
        i += 1
    return "".join(out)


def escape(text):
    return text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")


# ---- Shader-language blocks ----

def skip_string(text, i):
    """Index just past the string starting at text[i] == '"'."""
    end = text.find('"', i + 1)
    if end < 0:
        raise Untranslatable("unterminated string")
    return end + 1


def matching_brace(text, i):
    """Index of the '}' closing the '{' at text[i], strings skipped."""
    depth = 0
    while i < len(text):
        c = text[i]
        if c == '"':
            i = skip_string(text, i)
            continue
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                return i
        i += 1
    raise Untranslatable("unbalanced braces")


def find_blocks(text, head, start, end):
    """(start, open brace, close brace) of each `head {` block between start and end
    at the outermost level, strings skipped."""
    blocks = []
    pattern = re.compile(head + r"\s*\{")
    i = start
    while i < end:
        c = text[i]
        if c == '"':
            i = skip_string(text, i)
            continue
        m = pattern.match(text, i)
        if m and m.end() <= end:
            brace = m.end() - 1
            close = matching_brace(text, brace)
            blocks.append((i, brace, close))
            i = close + 1
            continue
        if c == "{":
            i = matching_brace(text, i) + 1
            continue
        i += 1
    return blocks


# ---- GLSL to Metal ----

TYPES = {
    "float": "float", "vec2": "float2", "vec3": "float3", "vec4": "float4",
    "mat2": "float2x2", "mat3": "float3x3", "mat4": "float4x4", "bool": "bool", "int": "int",
}
# Size and alignment of uniform types in a Metal constant block, and the line kind.
UNIFORM_LAYOUT = {"float": (4, 4, "Float"), "vec4": (16, 16, "Vector"), "mat4": (64, 16, "Matrix")}
SAMPLERS = {
    "sampler2D": ("texture2d<float>", "2D"),
    "samplerCube": ("texturecube<float>", "Cube"),
    "sampler2DShadow": ("depth2d<float>", "2D"),
}
FUNCTIONS = {
    "abs", "ceil", "clamp", "cos", "cross", "dot", "exp", "exp2", "floor", "fract", "length",
    "log2", "max", "min", "mix", "normalize", "pow", "reflect", "sign", "sin", "smoothstep",
    "sqrt", "step", "float", "vec2", "vec3", "vec4", "mat4",
}
RENAMED = {"inversesqrt": "rsqrt", "dFdx": "dfdx", "dFdy": "dfdy"}
PRECISION = {"highp", "mediump", "lowp"}
# Names that mean something else in Metal's language.
RESERVED = {
    "half", "half2", "half3", "half4", "sample", "vertex", "fragment", "kernel", "constant",
    "device", "thread", "threadgroup", "texture", "sampler", "metal", "using", "namespace",
}
# Vertex targets of the engine's GLSL inputs, in the order the Metal device numbers them.
INPUT_TARGETS = {
    "_glesVertex": "Vertex", "_glesColor": "Color", "_glesNormal": "Normal",
    **{"_glesMultiTexCoord%d" % n: "TexCoord%d" % n for n in range(8)},
    # The tangent input of the OpenGL ES programs, fed through the first free coordinate
    # target there; its Bind names the same target.
    "_glesTANGENT": "TexCoord2",
}
TARGET_ORDER = ["Vertex", "Color", "Normal"] + ["TexCoord%d" % n for n in range(8)]

TOKEN = re.compile(r"\s+|[A-Za-z_]\w*|\d+\.\d*(?:[eE][-+]?\d+)?|\.\d+(?:[eE][-+]?\d+)?|\d+|.", re.S)


def sections(glsl):
    m = re.fullmatch(r"!!GLES3\n#ifdef VERTEX\n(.*?)#endif\n#ifdef FRAGMENT\n(.*?)#endif\n", glsl, re.S)
    if not m:
        raise Untranslatable("a program text other than '!!GLES3', VERTEX, FRAGMENT")
    return m.group(1), m.group(2)


class Stage:
    """The declarations and the body of main of one stage."""

    def __init__(self, text):
        self.inputs, self.outputs, self.uniforms, self.samplers = [], [], [], []
        m = re.search(r"void\s+main\s*\(\s*\)\s*\{", text)
        if not m:
            raise Untranslatable("a stage without main")
        close = matching_brace(text, m.end() - 1)
        if text[close + 1:].strip():
            raise Untranslatable("text after main")
        self.body = text[m.end():close]
        for decl in text[:m.start()].split(";"):
            words = [w for w in decl.split() if w not in PRECISION]
            if not words:
                continue
            if len(words) != 3:
                raise Untranslatable("declaration '%s'" % decl.strip())
            kind, type_, name = words
            if kind == "uniform" and type_ in SAMPLERS:
                self.samplers.append((type_, name))
            elif kind == "uniform" and type_ in UNIFORM_LAYOUT:
                self.uniforms.append((type_, name))
            elif kind in ("in", "out") and type_ in TYPES:
                (self.inputs if kind == "in" else self.outputs).append((type_, name))
            else:
                raise Untranslatable("declaration '%s'" % decl.strip())


def call_arguments(tokens, i):
    """For tokens[i] == '(': (index past the ')', the argument token lists)."""
    depth, args, current = 0, [], []
    while i < len(tokens):
        t = tokens[i]
        if t == "(":
            depth += 1
            if depth == 1:
                i += 1
                continue
        elif t == ")":
            depth -= 1
            if depth == 0:
                args.append(current)
                return i + 1, args
        elif t == "," and depth == 1:
            args.append(current)
            current = []
            i += 1
            continue
        current.append(t)
        i += 1
    raise Untranslatable("unbalanced parentheses")


def translate_body(body, names, samplers):
    """The body with Metal types, the stage's names qualified and texture reads as
    sample calls. `names` maps a GLSL name to its Metal expression; `samplers` a
    sampler's name to its GLSL type."""
    tokens = [t for t in TOKEN.findall(body)]
    return "".join(translate_tokens(tokens, names, samplers))


def translate_tokens(tokens, names, samplers):
    out = []
    i = 0
    while i < len(tokens):
        t = tokens[i]
        prev = next((p for p in reversed(out) if not p.isspace()), "")
        if not re.match(r"[A-Za-z_]", t) or prev == ".":
            if t in ("#", "[", "]", "{", "}"):
                raise Untranslatable("'%s' in main" % t)
            out.append(t)
            i += 1
            continue
        j = i + 1
        while j < len(tokens) and tokens[j].isspace():
            j += 1
        is_call = j < len(tokens) and tokens[j] == "("
        if t in PRECISION:
            i = j
            continue
        if t == "discard":
            out.append("discard_fragment()")
        elif t in ("texture", "textureProj") and is_call:
            end, args = call_arguments(tokens, j)
            if len(args) != 2:
                raise Untranslatable("%s with %d arguments" % (t, len(args)))
            sampler = "".join(args[0]).strip()
            if sampler not in samplers:
                raise Untranslatable("%s of '%s'" % (t, sampler))
            coord = "(" + "".join(translate_tokens(args[1], names, samplers)).strip() + ")"
            kind = samplers[sampler]
            if t == "textureProj":
                if kind != "sampler2D":
                    raise Untranslatable("textureProj of a %s" % kind)
                coord = "(%s.xy / %s.w)" % (coord, coord)
            if kind == "sampler2DShadow":
                call = "%s.sample_compare(_mtlsmp_%s, %s.xy, %s.z)" % (sampler, sampler, coord, coord)
            else:
                call = "%s.sample(_mtlsmp_%s, %s)" % (sampler, sampler, coord)
            out.append(call)
            i = end
            continue
        elif t == "mat2" and is_call:
            end, args = call_arguments(tokens, j)
            if len(args) != 4:
                raise Untranslatable("mat2 of %d values" % len(args))
            a = ["".join(translate_tokens(arg, names, samplers)).strip() for arg in args]
            out.append("float2x2(float2(%s, %s), float2(%s, %s))" % tuple(a))
            i = end
            continue
        elif t in ("if", "else"):
            out.append(t)
        elif is_call:
            if t in RENAMED:
                out.append(RENAMED[t])
            elif t in FUNCTIONS:
                out.append(TYPES.get(t, t))
            else:
                raise Untranslatable("call of '%s'" % t)
        elif t in TYPES:
            out.append(TYPES[t])
        elif t in names:
            out.append(names[t])
        elif t in samplers:
            raise Untranslatable("sampler '%s' outside a texture read" % t)
        elif t in RESERVED:
            raise Untranslatable("name '%s'" % t)
        else:
            out.append(t)
        i += 1
    return out


def body_lines(body):
    """The statements of a body, one a line, indented by two."""
    text = body.strip()
    if "\n" in text:
        lines = [line.strip() for line in text.split("\n")]
    else:
        lines, depth, current = [], 0, ""
        for c in text:
            current += c
            depth += c == "("
            depth -= c == ")"
            if c == ";" and depth == 0:
                lines.append(current.strip())
                current = ""
        if current.strip():
            lines.append(current.strip())
    return "".join("  %s\n" % line for line in lines if line)


def uniform_block(uniforms):
    """(struct members, parameter lines, block size) of the stage's uniforms."""
    members, params, offset, align = [], [], 0, 4
    for type_, name in uniforms:
        size, alignment, line = UNIFORM_LAYOUT[type_]
        offset = (offset + alignment - 1) // alignment * alignment
        members.append("  %s %s;\n" % (TYPES[type_], name))
        params.append("%s %d [%s]" % (line, offset, name))
        offset += size
        align = max(align, alignment)
    size = (offset + align - 1) // align * align
    return "".join(members), params, size


HEADER = "#include <metal_stdlib>\nusing namespace metal;\n"


def vertex_program(stage, binds):
    bound = [target for target in TARGET_ORDER if target in binds]
    members = []
    for type_, name in stage.inputs:
        target = INPUT_TARGETS.get(name)
        if target not in bound:
            raise Untranslatable("vertex input '%s' without its Bind" % name)
        members.append("  %s %s [[attribute(%d)]];\n" % (TYPES[type_], name, bound.index(target)))
    if stage.samplers:
        raise Untranslatable("textures in the vertex stage")
    names = {name: "_mtl_i." + name for _, name in stage.inputs}
    names.update({name: "_mtl_o." + name for _, name in stage.outputs})
    names.update({name: "_mtl_u." + name for _, name in stage.uniforms})
    names["gl_Position"] = "_mtl_o.gl_Position"
    block, params, size = uniform_block(stage.uniforms)
    outputs = "".join("  %s %s;\n" % (TYPES[t], n) for t, n in stage.outputs)
    text = ("metal_vs\n" + HEADER +
            "struct xlatMtlShaderInput {\n" + "".join(members) + "};\n"
            "struct xlatMtlShaderOutput {\n  float4 gl_Position [[position]];\n" + outputs + "};\n"
            "struct xlatMtlShaderUniform {\n" + block + "};\n"
            "vertex xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], "
            "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n{\n"
            "  xlatMtlShaderOutput _mtl_o;\n" + body_lines(translate_body(stage.body, names, {})) +
            "  return _mtl_o;\n}\n")
    return params, size, text


def fragment_program(stage, vertex_outputs):
    outputs = {name for _, name in vertex_outputs}
    for _, name in stage.inputs:
        if name not in outputs:
            raise Untranslatable("fragment input '%s' the vertex stage does not write" % name)
    if [n for _, n in stage.outputs] != ["_glesFragColor"]:
        raise Untranslatable("fragment outputs other than _glesFragColor")
    uses_position = re.search(r"\bgl_FragCoord\b", stage.body) is not None
    members = "".join("  %s %s;\n" % (TYPES[t], n) for t, n in stage.inputs)
    if uses_position or not members:
        members = "  float4 gl_FragCoord [[position]];\n" + members
    names = {name: "_mtl_i." + name for _, name in stage.inputs}
    names.update({name: "_mtl_u." + name for _, name in stage.uniforms})
    names["gl_FragCoord"] = "_mtl_i.gl_FragCoord"
    samplers = {name: type_ for type_, name in stage.samplers}
    block, params, size = uniform_block(stage.uniforms)
    textures, arguments = [], ""
    for unit, (type_, name) in enumerate(stage.samplers):
        metal_type, dimension = SAMPLERS[type_]
        textures.append("SetTexture %d [%s] %s %d" % (unit, name, dimension, unit))
        arguments += ", %s %s [[texture(%d)]], sampler _mtlsmp_%s [[sampler(%d)]]" % (
            metal_type, name, unit, name, unit)
    text = ("metal_fs\n" + HEADER +
            "struct xlatMtlShaderInput {\n" + members + "};\n"
            "struct xlatMtlShaderOutput {\n  half4 _glesFragData_0 [[color(0)]];\n};\n"
            "struct xlatMtlShaderUniform {\n" + block + "};\n"
            "fragment xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], "
            "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]]" + arguments + ")\n{\n"
            "  xlatMtlShaderOutput _mtl_o;\n  float4 _glesFragColor;\n" +
            body_lines(translate_body(stage.body, names, samplers)) +
            "  _mtl_o._glesFragData_0 = half4(_glesFragColor);\n  return _mtl_o;\n}\n")
    return params, size, textures, text


def metal_sub_programs(sub_program):
    """The Metal vertex and fragment sub-program blocks (texts at 16 blanks) made
    from a "gles3 " sub-program block's inside."""
    at = sub_program.find('"!!GLES3')
    if at < 0:
        raise Untranslatable("a gles3 sub-program without a GLES3 text")
    glsl = sub_program[at + 1:skip_string(sub_program, at) - 1]
    lines = [line.strip() for line in sub_program[:at].strip().split("\n") if line.strip()]
    keywords = [line for line in lines if line.startswith("Keywords")]
    binds = [line for line in lines if line.startswith("Bind")]
    if len(keywords) + len(binds) + sum(line.startswith("SetTexture") for line in lines) != len(lines):
        raise Untranslatable("sub-program lines %s" % lines)
    targets = {line.split()[-1] for line in binds}
    vertex, fragment = (Stage(s) for s in sections(glsl))
    vparams, vsize, vtext = vertex_program(vertex, targets)
    fparams, fsize, textures, ftext = fragment_program(fragment, vertex.outputs)

    def constants(size, params):
        return (['ConstBuffer "$Globals" %d' % size] if size else []) + params

    return (sub_program_block(keywords + binds + constants(vsize, vparams), vtext),
            sub_program_block(keywords + constants(fsize, fparams) + textures, ftext))


def sub_program_block(lines, text):
    return ('                SubProgram "metal " {\n' +
            "".join("                    %s\n" % line for line in lines) +
            '                    "%s"\n                }\n' % text)


def add_metal_programs(shader):
    """The shader text with Metal programs in every pass that lacks them, and the
    number of passes given them."""
    edits = []
    body = shader.index("{")
    for _, open_, close in find_blocks(shader, r"SubShader", body + 1, matching_brace(shader, body)):
        for _, popen, pclose in find_blocks(shader, r"Pass", open_ + 1, close):
            programs = find_blocks(shader, r'Program\s+"vp"', popen + 1, pclose)
            if not programs:
                continue
            if len(programs) != 1:
                raise Untranslatable("two vertex programs in a pass")
            if find_blocks(shader, r'Program\s+"fp"', popen + 1, pclose):
                continue
            _, vopen, vclose = programs[0]
            if find_blocks(shader, r'SubProgram\s+"metal "', vopen + 1, vclose):
                continue
            fragments = []
            for _, sopen, sclose in find_blocks(shader, r'SubProgram\s+"gles3 "', vopen + 1, vclose):
                vertex_block, fragment_block = metal_sub_programs(shader[sopen + 1:sclose])
                # After the gles3 block's line.
                end = shader.index("\n", sclose) + 1
                edits.append((end, vertex_block))
                fragments.append(fragment_block)
            if fragments:
                end = shader.index("\n", vclose) + 1
                edits.append((end, '            Program "fp" {\n' + "".join(fragments) + "            }\n"))
    passes = sum(1 for _, text in edits if text.startswith('            Program "fp"'))
    for at, text in sorted(edits, reverse=True):
        shader = shader[:at] + text + shader[at:]
    return shader, passes


def process(path, check):
    lines = open(path, encoding="utf-8").read().split("\n")
    missing = []
    for n, line in enumerate(lines):
        m = SCRIPT_LINE.match(line)
        if not m:
            continue
        shader = unescape(m.group(2))
        name = re.match(r'Shader\s+"([^"]*)"', shader).group(1)
        try:
            text, passes = add_metal_programs(shader)
        except Untranslatable as e:
            raise SystemExit("%s:%d: shader \"%s\": %s" % (path, n + 1, name, e))
        if passes:
            missing.append("%s:%d: shader \"%s\": %d pass(es) without Metal programs" % (path, n + 1, name, passes))
            lines[n] = m.group(1) + escape(text) + m.group(3)
    if not check and missing:
        with open(path, "w", encoding="utf-8") as out:
            out.write("\n".join(lines))
    return missing


FLOAT_LITERAL = re.compile(r"(?<![\w.])(\d+\.\d*|\.\d+)(?![\w.])")


def metal_texts(path):
    """(shader name, program text) of every Metal program of a content text."""
    texts = []
    for line in open(path, encoding="utf-8").read().split("\n"):
        m = SCRIPT_LINE.match(line)
        if m:
            shader = unescape(m.group(2))
            name = re.match(r'Shader\s+"([^"]*)"', shader).group(1)
            texts += [(name, t) for t in re.findall(r'"(metal_[vf]s\n[^"]*)"', shader)]
    return texts


def type_check(clang, files):
    """clang's errors for the files' Metal programs compiled as one C++ unit ("" none)."""
    units = ["#include <metal_stdlib>\n"]
    for path in files:
        for n, (name, text) in enumerate(metal_texts(path)):
            body = text.split("\n", 1)[1]
            body = body.replace("#include <metal_stdlib>\n", "").replace("using namespace metal;\n", "")
            units.append('namespace program%d {\nusing namespace metal;\n#line 1 "%s, %s program %d"\n%s}\n' % (
                len(units), os.path.basename(path), name, n + 1, FLOAT_LITERAL.sub(r"\1f", body)))
    shim = os.path.join(os.path.dirname(os.path.abspath(__file__)), "metal_check")
    with tempfile.NamedTemporaryFile("w", suffix=".cpp") as unit:
        unit.write("".join(units))
        unit.flush()
        result = subprocess.run([clang, "-std=c++17", "-fsyntax-only", "-Wno-unknown-attributes", "-I", shim,
                                 unit.name], capture_output=True, text=True)
    return result.stderr if result.returncode else ""


def main(argv):
    clang = None
    if "--clang" in argv:
        at = argv.index("--clang")
        clang = argv[at + 1] if at + 1 < len(argv) else None
        argv = argv[:at] + argv[at + 2:]
    check = "--check" in argv
    files = [a for a in argv if a != "--check"]
    if not files or (clang and not check):
        raise SystemExit(__doc__)
    missing = []
    for path in files:
        missing += process(path, check)
    for line in missing:
        print(line)
    errors = type_check(clang, files) if clang else ""
    if errors:
        print(errors)
    return 1 if check and (missing or errors) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
