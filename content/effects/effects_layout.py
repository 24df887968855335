#!/usr/bin/env python3
"""Writes the camera post effects' shaders into shaders/ beside this script.

Each shader is one SubShader whose passes draw a full-screen blit with the image in
"_MainTex"; every pass has one "gles3 " sub-program made from a shared vertex program
and a fragment snippet. Run it after changing a snippet: python3 effects_layout.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

VERTEX = """#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
"""

# Helpers every fragment program gets.
COMMON = """uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragData;
"""

# Nine taps weighted as a Gaussian along one direction (in texels of _MainTex).
GAUSS = """mediump vec4 gauss(highp vec2 step) {
    const mediump float w[5] = float[5](0.2270270, 0.1945946, 0.1216216, 0.0540540, 0.0162162);
    mediump vec4 c = texture(_MainTex, uv) * w[0];
    for (int i = 1; i < 5; ++i) {
        highp vec2 o = step * float(i);
        c += (texture(_MainTex, uv + o) + texture(_MainTex, uv - o)) * w[i];
    }
    return c;
}
"""

BILINEAR_DOWN = """    highp vec2 t = _MainTex_TexelSize.xy * 0.5;
    _glesFragData = 0.25 * (texture(_MainTex, uv + t) + texture(_MainTex, uv - t) +
        texture(_MainTex, uv + vec2(t.x, -t.y)) + texture(_MainTex, uv + vec2(-t.x, t.y)));
"""


def fragment(uniforms, body, helpers=""):
    decls = "".join("uniform %s;\n" % u for u in uniforms)
    return "#ifdef FRAGMENT\n" + COMMON + decls + helpers + "void main() {\n" + body + "}\n#endif\n"


def pass_text(frag, blend=None, vertex=None):
    import re
    textures = ["_MainTex"] + [t for t in re.findall(r"uniform sampler2D (\w+);", frag) if t != "_MainTex"]
    bindings = "".join("\n                    SetTexture [%s] 2D" % t for t in textures)
    state = "ZTest Always Cull Off ZWrite Off\n            Fog { Mode Off }"
    if blend:
        state += "\n            Blend " + blend
    taps = vertex is not None
    program = ("!!GLES3\n" + (vertex or VERTEX) + frag).replace('"', '\\"')
    coords = "".join('\n                    Bind "texcoord%d" TexCoord%d' % (i, i) for i in range(1, 4)) if taps else ""
    return """        Pass {
            %s
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0%s
                    "%s"
                }
            }
        }
""" % (state, coords + bindings, program)


def shader(name, properties, passes):
    props = "".join("        %s\n" % p for p in properties)
    body = "".join(pass_text(*p) if isinstance(p, tuple) else pass_text(p) for p in passes)
    return ('Shader "%s" {\n    Properties {\n        _MainTex ("Base", 2D) = "white" {}\n%s    }\n'
            "    SubShader {\n%s    }\n    Fallback Off\n}\n") % (name, props, body)


def blur_shader():
    param = ["highp vec4 _Parameter"]
    vertical = fragment(param, "    _glesFragData = gauss(vec2(0.0, _MainTex_TexelSize.y * _Parameter.x));\n", GAUSS)
    horizontal = fragment(param, "    _glesFragData = gauss(vec2(_MainTex_TexelSize.x * _Parameter.x, 0.0));\n", GAUSS)
    return shader("Hidden/FastBlur", ['_Parameter ("Offsets", Vector) = (1, -1, 0, 0)'],
                  [fragment(param, BILINEAR_DOWN), vertical, horizontal, vertical, horizontal])


def fast_bloom_shader():
    param = ["highp vec4 _Parameter"]
    composite = fragment(param + ["sampler2D _Bloom"],
                         "    _glesFragData = texture(_MainTex, uv) + texture(_Bloom, uv) * _Parameter.w;\n")
    threshold = fragment(param, BILINEAR_DOWN + "    _glesFragData = max(_glesFragData - _Parameter.z, 0.0);\n")
    vertical = fragment(param, "    _glesFragData = gauss(vec2(0.0, _MainTex_TexelSize.y * _Parameter.x));\n", GAUSS)
    horizontal = fragment(param, "    _glesFragData = gauss(vec2(_MainTex_TexelSize.x * _Parameter.x, 0.0));\n", GAUSS)
    return shader("Hidden/FastBloom", ['_Bloom ("Bloom", 2D) = "black" {}',
                                       '_Parameter ("Parameter", Vector) = (1, 0, 0.25, 0.75)'],
                  [composite, threshold, vertical, horizontal, vertical, horizontal])


def tilt_shift_shader():
    uniforms = ["highp float _BlurSize", "highp float _BlurArea"]

    def blur(iris, taps):
        away = ("length((uv - 0.5) * vec2(2.0, 2.0))" if iris else "abs(uv.y - 0.5) * 2.0")
        body = """    highp float amount = clamp((%s) * 1.0 / max(_BlurArea, 0.0001) - 0.5, 0.0, 1.0);
    highp vec2 radius = _MainTex_TexelSize.xy * _BlurSize * amount;
    mediump vec4 sum = texture(_MainTex, uv);
    for (int i = 0; i < %d; ++i) {
        highp float a = 6.2831853 * float(i) / float(%d);
        highp float r = (float(i %% 2) * 0.5 + 0.5);
        sum += texture(_MainTex, uv + vec2(cos(a), sin(a)) * radius * r);
    }
    _glesFragData = sum / float(%d + 1);
""" % (away, taps, taps, taps)
        return fragment(uniforms, body)

    passes = []
    for taps in (4, 8, 16):
        passes.append(blur(False, taps))
        passes.append(blur(True, taps))
    composite = fragment(uniforms + ["sampler2D _Blurred"], """    highp float band = clamp(abs(uv.y - 0.5) * 2.0 / max(_BlurArea, 0.0001) - 0.5, 0.0, 1.0);
    _glesFragData = mix(texture(_MainTex, uv), texture(_Blurred, uv), band);
""")
    passes.append(composite)
    return shader("Hidden/TiltShift", ['_Blurred ("Blurred", 2D) = "white" {}',
                                       '_BlurSize ("Blur size", Float) = 5', '_BlurArea ("Blur area", Float) = 1'],
                  passes)


def sun_shafts_shader():
    u = ["highp vec4 _BlurRadius4", "highp vec4 _SunPosition", "highp vec4 _SunColor", "highp float _NoSkyBoxMask"]
    near_sun = """    highp vec2 d = (_SunPosition.xy - uv) * vec2(_MainTex_TexelSize.w * _MainTex_TexelSize.x, 1.0);
    highp float near = clamp(_SunPosition.w - length(d), 0.0, 1.0);
"""
    screen = fragment(u + ["sampler2D _ColorBuffer"], """    mediump vec4 c = texture(_MainTex, uv);
    mediump vec4 shafts = clamp(texture(_ColorBuffer, uv) * _SunColor, 0.0, 1.0);
    _glesFragData = 1.0 - (1.0 - c) * (1.0 - shafts);
""")
    radial = fragment(u, """    highp vec2 step = (_SunPosition.xy - uv) * _BlurRadius4.xy;
    mediump vec4 sum = vec4(0.0);
    highp vec2 at = uv;
    for (int i = 0; i < 6; ++i) { sum += texture(_MainTex, at); at += step; }
    _glesFragData = sum / 6.0;
""")
    depth = fragment(u + ["sampler2D _CameraDepthTexture"], near_sun + """    highp float far = step(0.99, texture(_CameraDepthTexture, uv).r);
    mediump vec4 c = texture(_MainTex, uv);
    _glesFragData = c * max(far, _NoSkyBoxMask) * near;
""")
    sky = fragment(u + ["sampler2D _Skybox"], near_sun + """    mediump vec4 c = texture(_MainTex, uv);
    mediump vec4 s = texture(_Skybox, uv);
    highp float sky = 1.0 - clamp(length(c.rgb - s.rgb) * 4.0, 0.0, 1.0);
    _glesFragData = c * max(sky, _NoSkyBoxMask) * near;
""")
    add = fragment(u + ["sampler2D _ColorBuffer"], """    _glesFragData = texture(_MainTex, uv) + clamp(texture(_ColorBuffer, uv) * _SunColor, 0.0, 1.0);
""")
    return shader("Hidden/SunShaftsComposite", ['_ColorBuffer ("Shafts", 2D) = "black" {}',
                                                '_Skybox ("Sky", 2D) = "black" {}'],
                  [screen, radial, depth, sky, add])


COPY = "    _glesFragData = texture(_MainTex, uv);\n"


def blend_for_bloom_shader():
    u = ["highp float _Intensity", "sampler2D _ColorBuffer"]
    screen = fragment(u, """    mediump vec4 bloom = clamp(texture(_MainTex, uv) * _Intensity, 0.0, 1.0);
    _glesFragData = 1.0 - (1.0 - texture(_ColorBuffer, uv)) * (1.0 - bloom);
""")
    add = fragment(u, "    _glesFragData = texture(_ColorBuffer, uv) + texture(_MainTex, uv) * _Intensity;\n")
    down = fragment(u, BILINEAR_DOWN)
    masked = fragment(u, "    _glesFragData = texture(_MainTex, uv) * texture(_ColorBuffer, uv);\n")
    copy = fragment(u, COPY)
    mask_in_place = (fragment(u, "    _glesFragData = texture(_ColorBuffer, uv);\n"), "DstColor Zero")
    add_intensity = (fragment(u, "    _glesFragData = texture(_MainTex, uv) * _Intensity;\n"), "One One")
    accumulate = (fragment(u, COPY), "One One")
    return shader("Hidden/BlendForBloom", ['_ColorBuffer ("Color", 2D) = "black" {}', '_Intensity ("Intensity", Float) = 1'],
                  [screen, add, down, masked, copy, copy, down, mask_in_place, copy, add_intensity, accumulate])


def hollywood_flares_shader():
    u = ["highp vec4 _Offsets", "highp vec4 _Threshhold", "highp vec4 _TintColor", "highp float _Saturation",
         "highp float _StretchWidth"]
    stretch = fragment(u, """    mediump vec4 c = texture(_MainTex, uv);
    for (int i = 1; i < 6; ++i) {
        highp vec2 o = _Offsets.xy * _StretchWidth * float(i);
        c = max(c, max(texture(_MainTex, uv + o), texture(_MainTex, uv - o)) * (1.0 - float(i) / 6.0));
    }
    _glesFragData = c;
""")
    cut = fragment(u, "    _glesFragData = max(texture(_MainTex, uv) - _Threshhold.x, 0.0) * _Threshhold.y;\n")
    post = fragment(u, """    mediump vec4 c = texture(_MainTex, uv);
    mediump float y = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    _glesFragData = vec4(mix(vec3(y), c.rgb, _Saturation), c.a) * _TintColor;
""")
    blur = fragment(u, """    mediump vec4 c = texture(_MainTex, uv) * 0.4;
    c += (texture(_MainTex, uv + _Offsets.xy) + texture(_MainTex, uv - _Offsets.xy)) * 0.2;
    c += (texture(_MainTex, uv + _Offsets.xy * 2.0) + texture(_MainTex, uv - _Offsets.xy * 2.0)) * 0.1;
    _glesFragData = c;
""")
    return shader("Hidden/MultipassHollywoodFlares",
                  ['_Offsets ("Offsets", Vector) = (0, 0, 0, 0)', '_Threshhold ("Threshold", Vector) = (0.3, 1, 0, 0)',
                   '_TintColor ("Tint", Color) = (1, 1, 1, 1)', '_Saturation ("Saturation", Float) = 0.75',
                   '_StretchWidth ("Stretch", Float) = 2.5'],
                  [fragment(u, COPY), stretch, cut, post, blur])


def bright_pass_shader():
    u = ["highp vec4 _Threshhold"]
    scalar = fragment(u, "    _glesFragData = max(texture(_MainTex, uv) - _Threshhold.x, 0.0);\n")
    colour = fragment(u, "    _glesFragData = max(texture(_MainTex, uv) - _Threshhold, 0.0);\n")
    return shader("Hidden/BrightPassFilter2", ['_Threshhold ("Threshold", Vector) = (0.5, 0.5, 0.5, 0.5)'],
                  [scalar, colour])


def lens_flare_shader():
    u = ["highp vec4 colorA", "highp vec4 colorB", "highp vec4 colorC", "highp vec4 colorD"]
    ghosts = (fragment(u, """    highp vec2 m = 1.0 - uv;
    mediump vec4 c = texture(_MainTex, (m - 0.5) * 0.5 + 0.5) * colorA;
    c += texture(_MainTex, (m - 0.5) * 0.8 + 0.5) * colorB;
    c += texture(_MainTex, (m - 0.5) * 1.2 + 0.5) * colorC;
    c += texture(_MainTex, (m - 0.5) * 2.0 + 0.5) * colorD;
    _glesFragData = c;
"""), "One One")
    return shader("Hidden/LensFlareCreate", ['colorA ("A", Color) = (1, 1, 1, 1)', 'colorB ("B", Color) = (1, 1, 1, 1)',
                                             'colorC ("C", Color) = (1, 1, 1, 1)', 'colorD ("D", Color) = (1, 1, 1, 1)'],
                  [ghosts])


def vignetting_shader():
    u = ["highp float vignetteIntensity"]
    body = """    highp vec2 d = (uv - 0.5) * 2.0;
    _glesFragData = texture(_MainTex, uv) * mix(1.0, clamp(1.0 - dot(d, d) * 0.5, 0.0, 1.0), vignetteIntensity);
"""
    return shader("Hidden/Vignetting", ['vignetteIntensity ("Intensity", Float) = 0.75'], [fragment(u, body)])


def separable_blur_shader():
    u = ["highp vec4 offsets"]
    body = """    mediump vec4 c = texture(_MainTex, uv) * 0.4;
    c += (texture(_MainTex, uv + offsets.xy) + texture(_MainTex, uv - offsets.xy)) * 0.2;
    c += (texture(_MainTex, uv + offsets.xy * 2.0) + texture(_MainTex, uv - offsets.xy * 2.0)) * 0.1;
    _glesFragData = c;
"""
    return shader("Hidden/SeparableBlurPlus", ['offsets ("Offsets", Vector) = (0, 0, 0, 0)'], [fragment(u, body)])


def blend_one_one_shader():
    u = ["highp float _Intensity"]
    return shader("Hidden/BlendOneOne", ['_Intensity ("Intensity", Float) = 1'],
                  [(fragment(u, "    _glesFragData = texture(_MainTex, uv) * _Intensity;\n"), "One One")])


def hollywood_flares_old_shader():
    u = ["highp vec4 _Threshhold", "highp vec4 tintColor", "highp vec4 offsets", "highp float stretchWidth"]
    stretch = fragment(u, """    mediump vec4 c = texture(_MainTex, uv);
    for (int i = 1; i < 6; ++i) {
        highp vec2 o = offsets.xy * stretchWidth * float(i);
        c = max(c, max(texture(_MainTex, uv + o), texture(_MainTex, uv - o)) * (1.0 - float(i) / 6.0));
    }
    _glesFragData = c;
""")
    cut = fragment(u, "    _glesFragData = max(texture(_MainTex, uv) - _Threshhold.x, 0.0) * _Threshhold.y;\n")
    post = fragment(u, "    _glesFragData = texture(_MainTex, uv) * tintColor;\n")
    return shader("Hidden/HollywoodFlares", ['tintColor ("Tint", Color) = (1, 1, 1, 1)',
                                             'offsets ("Offsets", Vector) = (0, 0, 0, 0)',
                                             'stretchWidth ("Stretch", Float) = 3.5'],
                  [fragment(u, COPY), stretch, cut, post])


def bright_pass_for_bloom_shader():
    u = ["highp vec4 threshhold", "highp float useSrcAlphaAsMask"]
    body = """    mediump vec4 c = texture(_MainTex, uv);
    _glesFragData = max(c - threshhold.x, 0.0) * threshhold.y * mix(1.0, c.a, useSrcAlphaAsMask);
"""
    return shader("Hidden/BrightPassFilterForBloom", ['threshhold ("Threshold", Vector) = (0.5, 2, 0, 0)',
                                                      'useSrcAlphaAsMask ("Alpha mask", Float) = 0.5'],
                  [fragment(u, body)])


def simple_clear_shader():
    return shader("Hidden/SimpleClear", [], [fragment([], "    _glesFragData = vec4(0.0);\n")])


# The first-pass effects' shaders: one-pass colour effects, the four-tap blurs of the
# blur and glow, the ambient occlusion, the contrast stretch, the colour accumulation
# and the grain and scratches.

# Four texture coordinates, one per tap of a multi-tap blit.
TAP_VERTEX = """#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
in vec4 _glesMultiTexCoord2;
in vec4 _glesMultiTexCoord3;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
out highp vec2 tap[4];
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesMultiTexCoord0.xy;
    tap[0] = _glesMultiTexCoord0.xy; tap[1] = _glesMultiTexCoord1.xy;
    tap[2] = _glesMultiTexCoord2.xy; tap[3] = _glesMultiTexCoord3.xy;
}
#endif
"""

TAP_SUM = """    mediump vec4 sum = texture(_MainTex, tap[0]) + texture(_MainTex, tap[1]) +
        texture(_MainTex, tap[2]) + texture(_MainTex, tap[3]);
"""

LUMINANCE = "const mediump vec3 kLuminance = vec3(0.22, 0.707, 0.071);\n"


def tap_fragment(uniforms, body):
    return fragment(uniforms, body, "in highp vec2 tap[4];\n")


def color_correction_ramp_shader():
    u = ["sampler2D _RampTex"]
    body = """    mediump vec4 c = texture(_MainTex, uv);
    mediump float l = dot(c.rgb, kLuminance);
    _glesFragData = vec4(texture(_RampTex, vec2(l, 0.5)).rgb, c.a);
"""
    return shader("Hidden/Color Correction Effect", ['_RampTex ("Ramp", 2D) = "grayscaleRamp" {}'],
                  [fragment(u, body, LUMINANCE)])


def grayscale_shader():
    u = ["sampler2D _RampTex", "highp float _RampOffset"]
    body = """    mediump vec4 c = texture(_MainTex, uv);
    mediump float l = clamp(dot(c.rgb, kLuminance) + _RampOffset, 0.0, 1.0);
    _glesFragData = vec4(texture(_RampTex, vec2(l, 0.5)).rgb, c.a);
"""
    return shader("Hidden/Grayscale Effect", ['_RampTex ("Ramp", 2D) = "grayscaleRamp" {}',
                                              '_RampOffset ("Offset", Float) = 0'],
                  [fragment(u, body, LUMINANCE)])


def sepia_shader():
    body = """    mediump vec4 c = texture(_MainTex, uv);
    const mediump mat3 sepia = mat3(0.393, 0.349, 0.272, 0.769, 0.686, 0.534, 0.189, 0.168, 0.131);
    _glesFragData = vec4(clamp(sepia * c.rgb, 0.0, 1.0), c.a);
"""
    return shader("Hidden/Sepiatone Effect", [], [fragment([], body)])


def twirl_shader():
    u = ["highp vec4 _CenterRadius", "highp mat4 _RotationMatrix"]
    body = """    highp vec2 offset = uv - _CenterRadius.xy;
    highp vec2 turned = (_RotationMatrix * vec4(offset, 0.0, 1.0)).xy;
    highp float t = min(1.0, length(offset / _CenterRadius.zw));
    _glesFragData = texture(_MainTex, mix(turned, offset, t) + _CenterRadius.xy);
"""
    return shader("Hidden/Twirt Effect Shader", ['_CenterRadius ("Center radius", Vector) = (0.5, 0.5, 0.3, 0.3)'],
                  [fragment(u, body)])


def vortex_shader():
    u = ["highp vec4 _CenterRadius", "highp float _Angle"]
    body = """    highp vec2 offset = uv - _CenterRadius.xy;
    highp float a = max(0.0, 1.0 - length(offset / _CenterRadius.zw));
    a = a * a * _Angle;
    highp float c = cos(a), s = sin(a);
    _glesFragData = texture(_MainTex, vec2(c * offset.x - s * offset.y, s * offset.x + c * offset.y) +
        _CenterRadius.xy);
"""
    return shader("Hidden/Vortex Effect", ['_CenterRadius ("Center radius", Vector) = (0.5, 0.5, 0.4, 0.4)',
                                           '_Angle ("Angle", Float) = 0.8727'],
                  [fragment(u, body)])


def blur_cone_shader():
    return shader("Hidden/BlurEffectConeTap", [],
                  [(tap_fragment([], TAP_SUM + "    _glesFragData = sum * 0.25;\n"), None, TAP_VERTEX)])


def glow_cone_shader():
    u = ["highp vec4 _Color"]
    return shader("Hidden/GlowConeTap", ['_Color ("Blur colour", Color) = (1, 1, 1, 0.375)'],
                  [(tap_fragment(u, TAP_SUM + "    _glesFragData = sum * _Color.a;\n"), None, TAP_VERTEX)])


def glow_downsample_shader():
    u = ["highp vec4 _Color"]
    return shader("Hidden/Glow Downsample", ['_Color ("Tint", Color) = (1, 1, 1, 0)'],
                  [fragment(u, BILINEAR_DOWN + "    _glesFragData *= vec4(_Color.rgb, 1.0) * (0.25 + _Color.a * 3.0);\n")])


def glow_composite_shader():
    u = ["highp vec4 _Color"]
    return shader("Hidden/GlowCompose", ['_Color ("Glow amount", Color) = (1, 1, 1, 1)'],
                  [(fragment(u, "    _glesFragData = texture(_MainTex, uv) * _Color.a;\n"), "One One")])


def ssao_shader():
    u = ["sampler2D _CameraDepthNormalsTexture", "sampler2D _RandomTexture", "sampler2D _SSAO",
         "highp vec4 _FarCorner", "highp vec4 _NoiseScale", "highp vec4 _Params", "highp vec4 _TexelOffsetScale"]
    depth = """highp float depthAt(highp vec2 at) {
    highp vec4 e = texture(_CameraDepthNormalsTexture, at);
    return dot(e.zw, vec2(1.0, 1.0 / 255.0));
}
"""

    def occlusion(taps):
        body = """    highp float d = depthAt(uv);
    if (d >= 0.999) { _glesFragData = vec4(1.0); return; }
    highp vec2 r = texture(_RandomTexture, uv * _NoiseScale.xy).xy * 2.0 - 1.0;
    r = length(r) > 0.001 ? normalize(r) : vec2(1.0, 0.0);
    highp float scale = _Params.x / max(d * _FarCorner.z, 0.1) * 0.5;
    highp float occ = 0.0;
    for (int i = 0; i < %d; ++i) {
        highp float a = 6.2831853 * (float(i) + 0.5) / float(%d);
        highp vec2 dir = vec2(cos(a), sin(a));
        dir = vec2(dir.x * r.x - dir.y * r.y, dir.x * r.y + dir.y * r.x);
        highp float reach = (float(i %% 3) + 1.0) / 3.0;
        highp float diff = (d - depthAt(uv + dir * scale * reach)) * _FarCorner.z;
        occ += diff > _Params.y ? 1.0 / (1.0 + diff * diff * _Params.z) : 0.0;
    }
    highp float ao = 1.0 - occ / float(%d) * _Params.w;
    _glesFragData = vec4(clamp(ao, 0.0, 1.0));
""" % (taps, taps, taps)
        return fragment(u, body, depth)

    blur = fragment(u, """    highp vec2 o = _TexelOffsetScale.xy;
    mediump vec4 c = texture(_SSAO, uv) * 0.4;
    c += (texture(_SSAO, uv + o) + texture(_SSAO, uv - o)) * 0.2;
    c += (texture(_SSAO, uv + o * 2.0) + texture(_SSAO, uv - o * 2.0)) * 0.1;
    _glesFragData = c;
""")
    composite = fragment(u, "    _glesFragData = texture(_MainTex, uv) * texture(_SSAO, uv).r;\n")
    return shader("Hidden/SSAO", ['_RandomTexture ("Random", 2D) = "grey" {}', '_SSAO ("Occlusion", 2D) = "white" {}'],
                  [occlusion(4), occlusion(8), occlusion(16), blur, composite])


def contrast_luminance_shader():
    return shader("Hidden/Contrast Stretch Luminance", [],
                  [fragment([], """    mediump float l = dot(texture(_MainTex, uv).rgb, kLuminance);
    _glesFragData = vec4(l, l, l, 1.0);
""", LUMINANCE)])


def contrast_reduction_shader():
    # Red keeps the smallest luminance, green the largest, of the four texels halved.
    body = """    highp vec2 t = _MainTex_TexelSize.xy * 0.5;
    mediump vec4 a = texture(_MainTex, uv + t), b = texture(_MainTex, uv - t);
    mediump vec4 c = texture(_MainTex, uv + vec2(t.x, -t.y)), d = texture(_MainTex, uv + vec2(-t.x, t.y));
    _glesFragData = vec4(min(min(a.r, b.r), min(c.r, d.r)), max(max(a.g, b.g), max(c.g, d.g)), 0.0, 1.0);
"""
    return shader("Hidden/Contrast Stretch Reduction", [], [fragment([], body)])


def contrast_adaptation_shader():
    u = ["sampler2D _CurTex", "highp vec4 _AdaptParams"]
    body = """    mediump vec2 was = texture(_MainTex, vec2(0.5)).rg;
    mediump vec2 now = texture(_CurTex, vec2(0.5)).rg;
    mediump vec2 range = mix(was, now, _AdaptParams.x);
    range.x = min(range.x, _AdaptParams.y);
    range.y = max(range.y, _AdaptParams.z);
    _glesFragData = vec4(range, 0.0, 1.0);
"""
    return shader("Hidden/Contrast Stretch Adaptation", ['_CurTex ("Current", 2D) = "white" {}'],
                  [fragment(u, body)])


def contrast_apply_shader():
    u = ["sampler2D _AdaptTex"]
    body = """    mediump vec2 range = texture(_AdaptTex, vec2(0.5)).rg;
    mediump vec4 c = texture(_MainTex, uv);
    _glesFragData = vec4(clamp((c.rgb - range.x) / max(range.y - range.x, 0.01), 0.0, 1.0), c.a);
"""
    return shader("Hidden/Contrast Stretch Apply", ['_AdaptTex ("Range", 2D) = "white" {}'],
                  [fragment(u, body)])


def motion_blur_shader():
    u = ["highp float _AccumOrig"]
    # The new frame over the history: colour blended by the new frame's weight, the
    # history's alpha kept.
    blend = fragment(u, "    _glesFragData = vec4(texture(_MainTex, uv).rgb, _AccumOrig);\n")
    return shader("Hidden/MotionBlur", ['_AccumOrig ("Weight of the new frame", Float) = 0.65'],
                  [(blend, "SrcAlpha OneMinusSrcAlpha")])


def noise_shader(name, yuv):
    u = ["sampler2D _GrainTex", "sampler2D _ScratchTex", "highp vec4 _GrainOffsetScale",
         "highp vec4 _ScratchOffsetScale", "highp vec4 _Intensity"]
    if yuv:
        body = """    mediump vec4 c = texture(_MainTex, uv);
    mediump vec3 yuv = mat3(0.299, -0.147, 0.615, 0.587, -0.289, -0.515, 0.114, 0.436, -0.100) * c.rgb;
    mediump vec3 grain = texture(_GrainTex, uv * _GrainOffsetScale.zw + _GrainOffsetScale.xy).rgb * 2.0 - 1.0;
    yuv += grain * _Intensity.x;
    mediump vec3 rgb = mat3(1.0, 1.0, 1.0, 0.0, -0.395, 2.032, 1.140, -0.581, 0.0) * yuv;
    mediump vec3 scratch = texture(_ScratchTex, uv * _ScratchOffsetScale.zw + _ScratchOffsetScale.xy).rgb * 2.0 - 1.0;
    _glesFragData = vec4(clamp(rgb + scratch * _Intensity.y, 0.0, 1.0), c.a);
"""
    else:
        body = """    mediump vec4 c = texture(_MainTex, uv);
    mediump float grain = texture(_GrainTex, uv * _GrainOffsetScale.zw + _GrainOffsetScale.xy).r * 2.0 - 1.0;
    mediump float scratch = texture(_ScratchTex, uv * _ScratchOffsetScale.zw + _ScratchOffsetScale.xy).r * 2.0 - 1.0;
    _glesFragData = vec4(clamp(c.rgb + grain * _Intensity.x + scratch * _Intensity.y, 0.0, 1.0), c.a);
"""
    return shader(name, ['_GrainTex ("Grain", 2D) = "grey" {}', '_ScratchTex ("Scratch", 2D) = "grey" {}'],
                  [fragment(u, body)])


SHADERS = {
    "FastBlur.shader": blur_shader,
    "FastBloom.shader": fast_bloom_shader,
    "SimpleClear.shader": simple_clear_shader,
    "TiltShift.shader": tilt_shift_shader,
    "BlendForBloom.shader": blend_for_bloom_shader,
    "MultipassHollywoodFlares.shader": hollywood_flares_shader,
    "BrightPassFilter2.shader": bright_pass_shader,
    "LensFlareCreate.shader": lens_flare_shader,
    "Vignetting.shader": vignetting_shader,
    "SeparableBlurPlus.shader": separable_blur_shader,
    "BlendOneOne.shader": blend_one_one_shader,
    "HollywoodFlares.shader": hollywood_flares_old_shader,
    "BrightPassFilterForBloom.shader": bright_pass_for_bloom_shader,
    "SunShaftsComposite.shader": sun_shafts_shader,
    "ColorCorrectionEffect.shader": color_correction_ramp_shader,
    "GrayscaleEffect.shader": grayscale_shader,
    "SepiaToneEffect.shader": sepia_shader,
    "TwirlEffect.shader": twirl_shader,
    "VortexEffect.shader": vortex_shader,
    "BlurEffectConeTap.shader": blur_cone_shader,
    "GlowConeTap.shader": glow_cone_shader,
    "GlowDownsample.shader": glow_downsample_shader,
    "GlowCompose.shader": glow_composite_shader,
    "SSAO.shader": ssao_shader,
    "ContrastStretchLuminance.shader": contrast_luminance_shader,
    "ContrastStretchReduction.shader": contrast_reduction_shader,
    "ContrastStretchAdaptation.shader": contrast_adaptation_shader,
    "ContrastStretchApply.shader": contrast_apply_shader,
    "MotionBlur.shader": motion_blur_shader,
    "NoiseEffectRGB.shader": lambda: noise_shader("Hidden/Noise Shader RGB", False),
    "NoiseEffectYUV.shader": lambda: noise_shader("Hidden/Noise Shader YUV", True),
}


def main():
    out = os.path.join(HERE, "shaders")
    os.makedirs(out, exist_ok=True)
    for name, make in SHADERS.items():
        with open(os.path.join(out, name), "w") as f:
            f.write(make())


if __name__ == "__main__":
    main()
