#!/usr/bin/env python3
"""Writes the terrain shaders and "Diffuse" into the built-in resources.

    terrain_shaders.py content/builtin/default_resources.txt

The rows of objects 10800-10849 (the shaders below, in order) are replaced, or added
before the first script row when missing. Each shader is written once here as GLSL
bodies; the OpenGL ES 2 and 3 programs are made from them, and metal_programs.py then
gives every pass its Metal programs (run it after this). They are kept simple:
vertex-lit with a fixed sun and ambient term, opaque (alpha 1), the splat passes blending four textures by
their control map, the detail shaders (billboard grass turned to the camera, lit detail
meshes, waving grass) alpha-tested and tinted by their vertex colours, the trees' mesh
shader (bent and scaled per tree) with its imposter shader, and the tree billboards.
"""
import re
import sys

SUN = "vec3(0.40, 0.80, 0.30)"

# Common lighting of the vertex stages: n is the object-space normal.
LIGHT = "max(dot(normalize(n), normalize(%s)), 0.0) * 0.65 + 0.40" % SUN


def program(attributes, uniforms, varyings, vertex, fragment_uniforms, fragment, gles3):
    lines = []
    if gles3:
        decl_in, decl_out = "in", "out"
    else:
        decl_in, decl_out = "attribute", "varying"
    lines.append("#ifdef VERTEX")
    for a in attributes:
        lines.append("%s %s;" % (decl_in, a))
    for u in uniforms:
        lines.append("uniform %s;" % u)
    for v in varyings:
        lines.append("%s %s;" % (decl_out, v))
    lines.append("void main() {")
    lines.extend("  " + line for line in vertex)
    lines.append("}")
    lines.append("#endif")
    lines.append("#ifdef FRAGMENT")
    for u in fragment_uniforms:
        lines.append("uniform %s;" % u)
    for v in varyings:
        lines.append("%s %s;" % ("in" if gles3 else "varying", v))
    if gles3:
        lines.append("out mediump vec4 _glesFragColor;")
    lines.append("void main() {")
    body = fragment
    if gles3:
        body = [line.replace("texture2D(", "texture(").replace("gl_FragColor", "_glesFragColor") for line in fragment]
    lines.extend("  " + line for line in body)
    lines.append("}")
    lines.append("#endif")
    return "\n".join(lines) + "\n"


def shader_text(name, properties, tags, passes, extra=""):
    out = ['Shader "%s" {' % name]
    if properties:
        out.append("    Properties {")
        out.extend("        " + p for p in properties)
        out.append("    }")
    out.append("    SubShader {")
    if tags:
        out.append("        Tags { %s }" % " ".join('"%s" = "%s"' % t for t in tags))
    for state, binds, textures, prog in passes:
        out.append("        Pass {")
        for s in state:
            out.append("            " + s)
        out.append('            Program "vp" {')
        for gles3 in (False, True):
            out.append('                SubProgram "%s" {' % ("gles3 " if gles3 else "gles "))
            for b in binds:
                out.append("                    " + b)
            for t in textures:
                out.append("                    SetTexture [%s] 2D" % t)
            text = prog(gles3)
            out.append('                    "%s\n%s"' % ("!!GLES3" if gles3 else "!!GLES", text))
            out.append("                }")
        out.append("            }")
        out.append("        }")
    out.append("    }")
    if extra:
        out.append(extra)
    out.append("    Fallback Off")
    out.append("}")
    return "\n".join(out) + "\n"


def splat_pass(add):
    attributes = ["vec4 _glesVertex", "vec3 _glesNormal", "vec4 _glesMultiTexCoord0"]
    uniforms = ["highp mat4 glstate_matrix_mvp", "highp vec4 _Splat0_ST", "highp vec4 _Splat1_ST",
                "highp vec4 _Splat2_ST", "highp vec4 _Splat3_ST"]
    varyings = ["highp vec2 xlv_CONTROL", "highp vec4 xlv_UV01", "highp vec4 xlv_UV23", "lowp float xlv_LIGHT"]
    vertex = ["gl_Position = glstate_matrix_mvp * _glesVertex;",
              "highp vec2 uv = _glesMultiTexCoord0.xy;",
              "xlv_CONTROL = uv;",
              "xlv_UV01 = vec4(uv * _Splat0_ST.xy + _Splat0_ST.zw, uv * _Splat1_ST.xy + _Splat1_ST.zw);",
              "xlv_UV23 = vec4(uv * _Splat2_ST.xy + _Splat2_ST.zw, uv * _Splat3_ST.xy + _Splat3_ST.zw);",
              "highp vec3 n = _glesNormal;",
              "xlv_LIGHT = %s;" % LIGHT]
    fragment_uniforms = ["sampler2D _Splat0", "sampler2D _Splat1", "sampler2D _Splat2", "sampler2D _Splat3",
                         "sampler2D _Control"]
    fragment = ["lowp vec4 w = texture2D(_Control, xlv_CONTROL);",
                "lowp vec3 c = w.r * texture2D(_Splat0, xlv_UV01.xy).rgb;",
                "c += w.g * texture2D(_Splat1, xlv_UV01.zw).rgb;",
                "c += w.b * texture2D(_Splat2, xlv_UV23.xy).rgb;",
                "c += w.a * texture2D(_Splat3, xlv_UV23.zw).rgb;",
                "gl_FragColor = vec4(c * xlv_LIGHT, %s);" % ("0.0" if add else "1.0")]
    state = ["ZWrite Off", "ZTest LEqual", "Blend One One"] if add else []
    binds = ['Bind "vertex" Vertex', 'Bind "normal" Normal', 'Bind "texcoord" TexCoord0']
    textures = ["_Splat0", "_Splat1", "_Splat2", "_Splat3", "_Control"]
    return (state, binds, textures,
            lambda gles3: program(attributes, uniforms, varyings, vertex, fragment_uniforms, fragment, gles3))


def splat_shader(add):
    name = "Hidden/TerrainEngine/Splatmap/Lightmap-%s" % ("AddPass" if add else "FirstPass")
    properties = ['_Control ("Control (RGBA)", 2D) = "black" {}',
                  '_Splat3 ("Layer 3 (A)", 2D) = "white" {}',
                  '_Splat2 ("Layer 2 (B)", 2D) = "white" {}',
                  '_Splat1 ("Layer 1 (G)", 2D) = "white" {}',
                  '_Splat0 ("Layer 0 (R)", 2D) = "white" {}']
    if not add:
        properties += ['_MainTex ("BaseMap (RGB)", 2D) = "white" {}', '_Color ("Main Color", Color) = (1, 1, 1, 1)']
    tags = [("SplatCount", "4"), ("Queue", "Geometry-99" if add else "Geometry-100"), ("RenderType", "Opaque")]
    extra = ""
    if not add:
        extra = ('    Dependency "AddPassShader" = "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"\n'
                 '    Dependency "BaseMapShader" = "Hidden/TerrainEngine/Splatmap/Lightmap-BaseMap"')
    return shader_text(name, properties, tags, [splat_pass(add)], extra)


def textured_lit(name, queue):
    attributes = ["vec4 _glesVertex", "vec3 _glesNormal", "vec4 _glesMultiTexCoord0"]
    uniforms = ["highp mat4 glstate_matrix_mvp", "highp vec4 _MainTex_ST"]
    varyings = ["highp vec2 xlv_TEXCOORD0", "lowp float xlv_LIGHT"]
    vertex = ["gl_Position = glstate_matrix_mvp * _glesVertex;",
              "xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;",
              "highp vec3 n = _glesNormal;",
              "xlv_LIGHT = %s;" % LIGHT]
    fragment_uniforms = ["sampler2D _MainTex", "lowp vec4 _Color"]
    fragment = ["lowp vec4 c = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;",
                "gl_FragColor = vec4(c.rgb * xlv_LIGHT, 1.0);"]
    binds = ['Bind "vertex" Vertex', 'Bind "normal" Normal', 'Bind "texcoord" TexCoord0']
    p = ([], binds, ["_MainTex"],
         lambda gles3: program(attributes, uniforms, varyings, vertex, fragment_uniforms, fragment, gles3))
    properties = ['_Color ("Main Color", Color) = (1, 1, 1, 1)', '_MainTex ("Base (RGB)", 2D) = "white" {}']
    return shader_text(name, properties, [("Queue", queue), ("RenderType", "Opaque")], [p])


def detail_pass(kind):
    """A pass of the detail shaders: "billboard" (quads turned to the camera by their
    corner offsets in the tangents), "lit" (meshes lit by their normals) or "waving"
    (grass lit by the ground normal whose tops, vertex alpha 1, sway in the wind).
    All alpha-tested by _Cutoff and tinted by the vertex colour."""
    attributes = ["vec4 _glesVertex", "vec3 _glesNormal", "vec4 _glesColor", "vec4 _glesMultiTexCoord0"]
    if kind == "billboard":
        attributes.append("vec4 _glesTANGENT")
    uniforms = ["highp mat4 glstate_matrix_mvp", "highp vec4 _WaveAndDistance"]
    if kind == "billboard":
        uniforms += ["highp vec4 _CameraRight", "highp vec4 _CameraUp"]
    varyings = ["highp vec2 xlv_TEXCOORD0", "lowp vec4 xlv_COLOR"]
    vertex = ["highp vec4 pos = _glesVertex;"]
    if kind == "billboard":
        vertex.append("pos.xyz += _glesTANGENT.x * _CameraRight.xyz + _glesTANGENT.y * _CameraUp.xyz;")
    if kind != "lit":
        vertex += ["highp float sway = sin(_WaveAndDistance.x * 40.0 + pos.x * 0.7 + pos.z * 0.5);",
                   "pos.x += sway * _WaveAndDistance.z * 0.04 * _glesColor.a;"]
    vertex += ["gl_Position = glstate_matrix_mvp * pos;",
               "xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;",
               "highp vec3 n = _glesNormal;",
               "xlv_COLOR = vec4(_glesColor.rgb * (%s), 1.0);" % LIGHT]
    fragment_uniforms = ["sampler2D _MainTex", "lowp float _Cutoff"]
    fragment = ["lowp vec4 c = texture2D(_MainTex, xlv_TEXCOORD0);",
                "if (c.a < _Cutoff) discard;",
                "gl_FragColor = vec4(c.rgb * xlv_COLOR.rgb * 1.6, 1.0);"]
    binds = ['Bind "vertex" Vertex', 'Bind "color" Color', 'Bind "normal" Normal', 'Bind "texcoord" TexCoord0']
    if kind == "billboard":
        binds.append('Bind "tangent" TexCoord2')
    state = ["Cull Off"] if kind != "lit" else []
    return (state, binds, ["_MainTex"],
            lambda gles3: program(attributes, uniforms, varyings, vertex, fragment_uniforms, fragment, gles3))


def detail_shader(name, kind):
    properties = ['_MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}',
                  '_Cutoff ("Alpha cutoff", Range(0, 1)) = 0.375']
    tags = [("Queue", "Geometry+200"), ("RenderType", "Grass")]
    return shader_text(name, properties, tags, [detail_pass(kind)])


def tree_pass(kind):
    """A pass of the tree shaders: "mesh" (a tree's mesh scaled, bent by
    _TerrainEngineBendTree and lit, tinted by _Color), "imposter" (the same mesh drawn
    opaque into the imposter texture, alpha 1 over the clear alpha 0) or "billboard"
    (camera-facing quads of the imposter texture: corner offsets in texture coordinate 1,
    the strip's u and the quad's top or bottom in texture coordinate 0)."""
    if kind == "billboard":
        attributes = ["vec4 _glesVertex", "vec4 _glesColor", "vec4 _glesMultiTexCoord0", "vec4 _glesMultiTexCoord1"]
        uniforms = ["highp mat4 glstate_matrix_mvp", "highp vec4 _TreeBillboardCameraRight",
                    "highp vec4 _TreeBillboardCameraUp"]
        varyings = ["highp vec2 xlv_TEXCOORD0", "lowp vec4 xlv_COLOR"]
        vertex = ["highp vec4 pos = _glesVertex;",
                  "pos.xyz += _glesMultiTexCoord1.x * _TreeBillboardCameraRight.xyz +"
                  " _glesMultiTexCoord1.y * _TreeBillboardCameraUp.xyz;",
                  "gl_Position = glstate_matrix_mvp * pos;",
                  "xlv_TEXCOORD0 = vec2(_glesMultiTexCoord0.x, _glesMultiTexCoord0.y > 0.0 ? 1.0 : 0.0);",
                  "xlv_COLOR = _glesColor;"]
        fragment_uniforms = ["sampler2D _MainTex"]
        fragment = ["lowp vec4 c = texture2D(_MainTex, xlv_TEXCOORD0);",
                    "if (c.a < 0.5) discard;",
                    "gl_FragColor = vec4(c.rgb * xlv_COLOR.rgb, 1.0);"]
        binds = ['Bind "vertex" Vertex', 'Bind "color" Color', 'Bind "texcoord" TexCoord0',
                 'Bind "texcoord1" TexCoord1']
        return (["Cull Off"], binds, ["_MainTex"],
                lambda gles3: program(attributes, uniforms, varyings, vertex, fragment_uniforms, fragment, gles3))
    attributes = ["vec4 _glesVertex", "vec3 _glesNormal"]
    uniforms = ["highp mat4 glstate_matrix_mvp", "highp mat4 _TerrainEngineBendTree", "highp vec4 _Scale"]
    varyings = ["lowp float xlv_LIGHT"]
    vertex = ["highp vec4 pos = vec4(_glesVertex.xyz * _Scale.xyz, 1.0);",
              "pos = _TerrainEngineBendTree * pos;",
              "gl_Position = glstate_matrix_mvp * pos;",
              "highp vec3 n = _glesNormal;",
              "xlv_LIGHT = %s;" % LIGHT]
    if kind == "imposter":
        vertex = ["gl_Position = glstate_matrix_mvp * _glesVertex;", "highp vec3 n = _glesNormal;",
                  "xlv_LIGHT = %s;" % LIGHT]
        uniforms = ["highp mat4 glstate_matrix_mvp"]
    fragment_uniforms = ["lowp vec4 _Color"]
    fragment = ["gl_FragColor = vec4(_Color.rgb * xlv_LIGHT, 1.0);"]
    binds = ['Bind "vertex" Vertex', 'Bind "normal" Normal']
    return ([], binds, [],
            lambda gles3: program(attributes, uniforms, varyings, vertex, fragment_uniforms, fragment, gles3))


def tree_shader(name, kind):
    if kind == "billboard":
        properties = ['_MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}']
        return shader_text(name, properties, [("Queue", "Geometry+200"), ("RenderType", "TreeBillboard")],
                           [tree_pass(kind)])
    properties = ['_Color ("Main Color", Color) = (1, 1, 1, 1)', '_Cutoff ("Alpha cutoff", Range(0, 1)) = 0.5',
                  '_Scale ("Scale", Vector) = (1, 1, 1, 1)', '_SquashAmount ("Squash", Float) = 1']
    extra = ""
    if kind == "mesh":
        extra = '    Dependency "BillboardShader" = "Hidden/Nature/Tree Billboard Render"'
    return shader_text(name, properties, [("Queue", "Geometry"), ("RenderType", "TreeOpaque")], [tree_pass(kind)],
                       extra)


SHADERS = [
    ("TerrainSplatFirstPass.shader", splat_shader(False)),
    ("TerrainSplatAddPass.shader", splat_shader(True)),
    ("TerrainBaseMap.shader", textured_lit("Hidden/TerrainEngine/Splatmap/Lightmap-BaseMap", "Geometry-100")),
    ("Normal-Diffuse.shader", textured_lit("Diffuse", "Geometry")),
    ("WavingGrassBillboard.shader", detail_shader("Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
                                                  "billboard")),
    ("VertexLit.shader", detail_shader("Hidden/TerrainEngine/Details/Vertexlit", "lit")),
    ("WavingGrass.shader", detail_shader("Hidden/TerrainEngine/Details/WavingDoublePass", "waving")),
    ("BillboardTree.shader", tree_shader("Hidden/TerrainEngine/BillboardTree", "billboard")),
    ("TreeSimpleLit.shader", tree_shader("Nature/Tree Simple Lit", "mesh")),
    ("TreeBillboardRender.shader", tree_shader("Hidden/Nature/Tree Billboard Render", "imposter")),
]

FIRST_ID = 10800


def escape(text):
    return text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")


def rows():
    out = []
    for i, (file_name, text) in enumerate(SHADERS):
        out.append("object %d Shader\n" % (FIRST_ID + i))
        out.append('  string m_Name "%s"\n' % file_name)
        out.append('  string m_Script "%s"\n' % escape(text))
        out.append('  string m_PathName ""\n')
        out.append("  int32 m_Dependencies 0\n")
        out.append("  bool m_ShaderIsBaked 0\n")
        out.append("  align\n")
    return out


def main():
    path = sys.argv[1]
    lines = open(path).read().splitlines(keepends=True)
    # Drop the old rows of our objects.
    kept, skipping = [], False
    for line in lines:
        m = re.match(r"object (\d+) ", line)
        if m:
            skipping = FIRST_ID <= int(m.group(1)) < FIRST_ID + 50
        if not skipping:
            kept.append(line)
    at = next(i for i, line in enumerate(kept) if re.match(r"object \d+ RiziBehaviour|object \d+ RiziScript", line))
    kept[at:at] = rows()
    open(path, "w").write("".join(kept))


if __name__ == "__main__":
    main()
