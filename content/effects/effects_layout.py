#!/usr/bin/env python3
"""Writes the camera effects' shaders into shaders/ beside this script, and the effects
bundle's mainData.txt (the showcase scene that uses them).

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
out mediump vec4 _glesFragColor;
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
    _glesFragColor = 0.25 * (texture(_MainTex, uv + t) + texture(_MainTex, uv - t) +
        texture(_MainTex, uv + vec2(t.x, -t.y)) + texture(_MainTex, uv + vec2(-t.x, t.y)));
"""


def fragment(uniforms, body, helpers=""):
    decls = "".join("uniform %s;\n" % u for u in uniforms)
    return "#ifdef FRAGMENT\n" + COMMON + decls + helpers + "void main() {\n" + body + "}\n#endif\n"


def pass_text(frag, blend=None, vertex=None, mask=None):
    import re
    textures = ["_MainTex"] + [t for t in re.findall(r"uniform sampler2D (\w+);", frag) if t != "_MainTex"]
    bindings = "".join("\n                    SetTexture [%s] 2D" % t for t in textures)
    bindings += "".join("\n                    SetTexture [%s] 3D" % t for t in re.findall(r"uniform \w* ?sampler3D (\w+);", frag))
    state = "ZTest Always Cull Off ZWrite Off\n            Fog { Mode Off }"
    if blend:
        state += "\n            Blend " + blend
    if mask:
        state += "\n            ColorMask " + mask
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
    vertical = fragment(param, "    _glesFragColor = gauss(vec2(0.0, _MainTex_TexelSize.y * _Parameter.x));\n", GAUSS)
    horizontal = fragment(param, "    _glesFragColor = gauss(vec2(_MainTex_TexelSize.x * _Parameter.x, 0.0));\n", GAUSS)
    return shader("Hidden/FastBlur", ['_Parameter ("Offsets", Vector) = (1, -1, 0, 0)'],
                  [fragment(param, BILINEAR_DOWN), vertical, horizontal, vertical, horizontal])


def fast_bloom_shader():
    param = ["highp vec4 _Parameter"]
    composite = fragment(param + ["sampler2D _Bloom"],
                         "    _glesFragColor = texture(_MainTex, uv) + texture(_Bloom, uv) * _Parameter.w;\n")
    threshold = fragment(param, BILINEAR_DOWN + "    _glesFragColor = max(_glesFragColor - _Parameter.z, 0.0);\n")
    vertical = fragment(param, "    _glesFragColor = gauss(vec2(0.0, _MainTex_TexelSize.y * _Parameter.x));\n", GAUSS)
    horizontal = fragment(param, "    _glesFragColor = gauss(vec2(_MainTex_TexelSize.x * _Parameter.x, 0.0));\n", GAUSS)
    return shader("Hidden/FastBloom", ['_Bloom ("Bloom", 2D) = "black" {}',
                                       '_Parameter ("Parameter", Vector) = (1, 0, 0.25, 0.75)'],
                  [composite, threshold, vertical, horizontal, vertical, horizontal])


def tilt_shift_shader():
    uniforms = ["highp float _BlurSize", "highp float _BlurArea"]

    def blur(iris, rings):
        away = ("length((uv - 0.5) * vec2(2.0, 2.0))" if iris else "abs(uv.y - 0.5) * 2.0")
        # The disc of the blur filled evenly: rings 1.5 texels apart or nearer (at most the
        # quality's ring count), each with six taps more than the one inside it, so that
        # neighbouring taps on a ring lie as close as the rings, every other ring turned by
        # half a tap, weighted down towards the rim. Taps further apart than a few texels
        # draw the picture as separate copies in rings and fans; this close the copies
        # overlap into one smooth blur.
        body = """    highp float amount = clamp((%s) * 1.0 / max(_BlurArea, 0.0001) - 0.5, 0.0, 1.0);
    highp vec2 radius = _MainTex_TexelSize.xy * _BlurSize * amount;
    highp float texels = _BlurSize * amount;
    int rings = int(clamp(ceil(texels / 1.5), 1.0, %d.0));
    mediump vec4 sum = texture(_MainTex, uv);
    mediump float total = 1.0;
    for (int k = 1; k <= rings; ++k) {
        highp float along = float(k) / float(rings);
        mediump float weight = 1.0 - 0.75 * along * along;
        int count = 6 * k;
        for (int i = 0; i < count; ++i) {
            highp float a = 6.2831853 * (float(i) + 0.5 * float(k %% 2)) / float(count);
            sum += texture(_MainTex, uv + vec2(cos(a), sin(a)) * radius * along) * weight;
            total += weight;
        }
    }
    _glesFragColor = sum / total;
""" % (away, rings)
        return fragment(uniforms, body)

    passes = []
    for rings in (4, 7, 10):
        passes.append(blur(False, rings))
        passes.append(blur(True, rings))
    composite = fragment(uniforms + ["sampler2D _Blurred"], """    highp float band = clamp(abs(uv.y - 0.5) * 2.0 / max(_BlurArea, 0.0001) - 0.5, 0.0, 1.0);
    _glesFragColor = mix(texture(_MainTex, uv), texture(_Blurred, uv), band);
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
    _glesFragColor = 1.0 - (1.0 - c) * (1.0 - shafts);
""")
    radial = fragment(u, """    highp vec2 step = (_SunPosition.xy - uv) * _BlurRadius4.xy;
    mediump vec4 sum = vec4(0.0);
    highp vec2 at = uv;
    for (int i = 0; i < 6; ++i) { sum += texture(_MainTex, at); at += step; }
    _glesFragColor = sum / 6.0;
""")
    depth = fragment(u + ["sampler2D _CameraDepthTexture"], near_sun + """    highp float far = step(0.99, texture(_CameraDepthTexture, uv).r);
    mediump vec4 c = texture(_MainTex, uv);
    _glesFragColor = c * max(far, _NoSkyBoxMask) * near;
""")
    sky = fragment(u + ["sampler2D _Skybox"], near_sun + """    mediump vec4 c = texture(_MainTex, uv);
    mediump vec4 s = texture(_Skybox, uv);
    highp float sky = 1.0 - clamp(length(c.rgb - s.rgb) * 4.0, 0.0, 1.0);
    _glesFragColor = c * max(sky, _NoSkyBoxMask) * near;
""")
    add = fragment(u + ["sampler2D _ColorBuffer"], """    _glesFragColor = texture(_MainTex, uv) + clamp(texture(_ColorBuffer, uv) * _SunColor, 0.0, 1.0);
""")
    return shader("Hidden/SunShaftsComposite", ['_ColorBuffer ("Shafts", 2D) = "black" {}',
                                                '_Skybox ("Sky", 2D) = "black" {}'],
                  [screen, radial, depth, sky, add])


COPY = "    _glesFragColor = texture(_MainTex, uv);\n"


def blend_for_bloom_shader():
    u = ["highp float _Intensity", "sampler2D _ColorBuffer"]
    screen = fragment(u, """    mediump vec4 bloom = clamp(texture(_MainTex, uv) * _Intensity, 0.0, 1.0);
    _glesFragColor = 1.0 - (1.0 - texture(_ColorBuffer, uv)) * (1.0 - bloom);
""")
    add = fragment(u, "    _glesFragColor = texture(_ColorBuffer, uv) + texture(_MainTex, uv) * _Intensity;\n")
    down = fragment(u, BILINEAR_DOWN)
    masked = fragment(u, "    _glesFragColor = texture(_MainTex, uv) * texture(_ColorBuffer, uv);\n")
    copy = fragment(u, COPY)
    mask_in_place = (fragment(u, "    _glesFragColor = texture(_ColorBuffer, uv);\n"), "DstColor Zero")
    add_intensity = (fragment(u, "    _glesFragColor = texture(_MainTex, uv) * _Intensity;\n"), "One One")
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
    _glesFragColor = c;
""")
    cut = fragment(u, "    _glesFragColor = max(texture(_MainTex, uv) - _Threshhold.x, 0.0) * _Threshhold.y;\n")
    post = fragment(u, """    mediump vec4 c = texture(_MainTex, uv);
    mediump float y = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    _glesFragColor = vec4(mix(vec3(y), c.rgb, _Saturation), c.a) * _TintColor;
""")
    blur = fragment(u, """    mediump vec4 c = texture(_MainTex, uv) * 0.4;
    c += (texture(_MainTex, uv + _Offsets.xy) + texture(_MainTex, uv - _Offsets.xy)) * 0.2;
    c += (texture(_MainTex, uv + _Offsets.xy * 2.0) + texture(_MainTex, uv - _Offsets.xy * 2.0)) * 0.1;
    _glesFragColor = c;
""")
    return shader("Hidden/MultipassHollywoodFlares",
                  ['_Offsets ("Offsets", Vector) = (0, 0, 0, 0)', '_Threshhold ("Threshold", Vector) = (0.3, 1, 0, 0)',
                   '_TintColor ("Tint", Color) = (1, 1, 1, 1)', '_Saturation ("Saturation", Float) = 0.75',
                   '_StretchWidth ("Stretch", Float) = 2.5'],
                  [fragment(u, COPY), stretch, cut, post, blur])


def bright_pass_shader():
    u = ["highp vec4 _Threshhold"]
    scalar = fragment(u, "    _glesFragColor = max(texture(_MainTex, uv) - _Threshhold.x, 0.0);\n")
    colour = fragment(u, "    _glesFragColor = max(texture(_MainTex, uv) - _Threshhold, 0.0);\n")
    return shader("Hidden/BrightPassFilter2", ['_Threshhold ("Threshold", Vector) = (0.5, 0.5, 0.5, 0.5)'],
                  [scalar, colour])


def lens_flare_shader():
    u = ["highp vec4 colorA", "highp vec4 colorB", "highp vec4 colorC", "highp vec4 colorD"]
    ghosts = (fragment(u, """    highp vec2 m = 1.0 - uv;
    mediump vec4 c = texture(_MainTex, (m - 0.5) * 0.5 + 0.5) * colorA;
    c += texture(_MainTex, (m - 0.5) * 0.8 + 0.5) * colorB;
    c += texture(_MainTex, (m - 0.5) * 1.2 + 0.5) * colorC;
    c += texture(_MainTex, (m - 0.5) * 2.0 + 0.5) * colorD;
    _glesFragColor = c;
"""), "One One")
    return shader("Hidden/LensFlareCreate", ['colorA ("A", Color) = (1, 1, 1, 1)', 'colorB ("B", Color) = (1, 1, 1, 1)',
                                             'colorC ("C", Color) = (1, 1, 1, 1)', 'colorD ("D", Color) = (1, 1, 1, 1)'],
                  [ghosts])


def vignetting_shader():
    u = ["highp float vignetteIntensity"]
    body = """    highp vec2 d = (uv - 0.5) * 2.0;
    _glesFragColor = texture(_MainTex, uv) * mix(1.0, clamp(1.0 - dot(d, d) * 0.5, 0.0, 1.0), vignetteIntensity);
"""
    return shader("Hidden/Vignetting", ['vignetteIntensity ("Intensity", Float) = 0.75'], [fragment(u, body)])


def separable_blur_shader():
    u = ["highp vec4 offsets"]
    body = """    mediump vec4 c = texture(_MainTex, uv) * 0.4;
    c += (texture(_MainTex, uv + offsets.xy) + texture(_MainTex, uv - offsets.xy)) * 0.2;
    c += (texture(_MainTex, uv + offsets.xy * 2.0) + texture(_MainTex, uv - offsets.xy * 2.0)) * 0.1;
    _glesFragColor = c;
"""
    return shader("Hidden/SeparableBlurPlus", ['offsets ("Offsets", Vector) = (0, 0, 0, 0)'], [fragment(u, body)])


def blend_one_one_shader():
    u = ["highp float _Intensity"]
    return shader("Hidden/BlendOneOne", ['_Intensity ("Intensity", Float) = 1'],
                  [(fragment(u, "    _glesFragColor = texture(_MainTex, uv) * _Intensity;\n"), "One One")])


def hollywood_flares_old_shader():
    u = ["highp vec4 _Threshhold", "highp vec4 tintColor", "highp vec4 offsets", "highp float stretchWidth"]
    stretch = fragment(u, """    mediump vec4 c = texture(_MainTex, uv);
    for (int i = 1; i < 6; ++i) {
        highp vec2 o = offsets.xy * stretchWidth * float(i);
        c = max(c, max(texture(_MainTex, uv + o), texture(_MainTex, uv - o)) * (1.0 - float(i) / 6.0));
    }
    _glesFragColor = c;
""")
    cut = fragment(u, "    _glesFragColor = max(texture(_MainTex, uv) - _Threshhold.x, 0.0) * _Threshhold.y;\n")
    post = fragment(u, "    _glesFragColor = texture(_MainTex, uv) * tintColor;\n")
    return shader("Hidden/HollywoodFlares", ['tintColor ("Tint", Color) = (1, 1, 1, 1)',
                                             'offsets ("Offsets", Vector) = (0, 0, 0, 0)',
                                             'stretchWidth ("Stretch", Float) = 3.5'],
                  [fragment(u, COPY), stretch, cut, post])


def bright_pass_for_bloom_shader():
    u = ["highp vec4 threshhold", "highp float useSrcAlphaAsMask"]
    body = """    mediump vec4 c = texture(_MainTex, uv);
    _glesFragColor = max(c - threshhold.x, 0.0) * threshhold.y * mix(1.0, c.a, useSrcAlphaAsMask);
"""
    return shader("Hidden/BrightPassFilterForBloom", ['threshhold ("Threshold", Vector) = (0.5, 2, 0, 0)',
                                                      'useSrcAlphaAsMask ("Alpha mask", Float) = 0.5'],
                  [fragment(u, body)])


def simple_clear_shader():
    return shader("Hidden/SimpleClear", [], [fragment([], "    _glesFragColor = vec4(0.0);\n")])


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
    _glesFragColor = vec4(texture(_RampTex, vec2(l, 0.5)).rgb, c.a);
"""
    return shader("Hidden/Color Correction Effect", ['_RampTex ("Ramp", 2D) = "grayscaleRamp" {}'],
                  [fragment(u, body, LUMINANCE)])


def grayscale_shader():
    u = ["sampler2D _RampTex", "highp float _RampOffset"]
    body = """    mediump vec4 c = texture(_MainTex, uv);
    mediump float l = clamp(dot(c.rgb, kLuminance) + _RampOffset, 0.0, 1.0);
    _glesFragColor = vec4(texture(_RampTex, vec2(l, 0.5)).rgb, c.a);
"""
    return shader("Hidden/Grayscale Effect", ['_RampTex ("Ramp", 2D) = "grayscaleRamp" {}',
                                              '_RampOffset ("Offset", Float) = 0'],
                  [fragment(u, body, LUMINANCE)])


def sepia_shader():
    body = """    mediump vec4 c = texture(_MainTex, uv);
    const mediump mat3 sepia = mat3(0.393, 0.349, 0.272, 0.769, 0.686, 0.534, 0.189, 0.168, 0.131);
    _glesFragColor = vec4(clamp(sepia * c.rgb, 0.0, 1.0), c.a);
"""
    return shader("Hidden/Sepiatone Effect", [], [fragment([], body)])


def twirl_shader():
    u = ["highp vec4 _CenterRadius", "highp mat4 _RotationMatrix"]
    body = """    highp vec2 offset = uv - _CenterRadius.xy;
    highp vec2 turned = (_RotationMatrix * vec4(offset, 0.0, 1.0)).xy;
    highp float t = min(1.0, length(offset / _CenterRadius.zw));
    _glesFragColor = texture(_MainTex, mix(turned, offset, t) + _CenterRadius.xy);
"""
    return shader("Hidden/Twirt Effect Shader", ['_CenterRadius ("Center radius", Vector) = (0.5, 0.5, 0.3, 0.3)'],
                  [fragment(u, body)])


def vortex_shader():
    u = ["highp vec4 _CenterRadius", "highp float _Angle"]
    body = """    highp vec2 offset = uv - _CenterRadius.xy;
    highp float a = max(0.0, 1.0 - length(offset / _CenterRadius.zw));
    a = a * a * _Angle;
    highp float c = cos(a), s = sin(a);
    _glesFragColor = texture(_MainTex, vec2(c * offset.x - s * offset.y, s * offset.x + c * offset.y) +
        _CenterRadius.xy);
"""
    return shader("Hidden/Vortex Effect", ['_CenterRadius ("Center radius", Vector) = (0.5, 0.5, 0.4, 0.4)',
                                           '_Angle ("Angle", Float) = 0.8727'],
                  [fragment(u, body)])


def blur_cone_shader():
    return shader("Hidden/BlurEffectConeTap", [],
                  [(tap_fragment([], TAP_SUM + "    _glesFragColor = sum * 0.25;\n"), None, TAP_VERTEX)])


def glow_cone_shader():
    u = ["highp vec4 _Color"]
    return shader("Hidden/GlowConeTap", ['_Color ("Blur colour", Color) = (1, 1, 1, 0.375)'],
                  [(tap_fragment(u, TAP_SUM + "    _glesFragColor = sum * _Color.a;\n"), None, TAP_VERTEX)])


def glow_downsample_shader():
    u = ["highp vec4 _Color"]
    return shader("Hidden/Glow Downsample", ['_Color ("Tint", Color) = (1, 1, 1, 0)'],
                  [fragment(u, BILINEAR_DOWN + "    _glesFragColor *= vec4(_Color.rgb, 1.0) * (0.25 + _Color.a * 3.0);\n")])


def glow_composite_shader():
    u = ["highp vec4 _Color"]
    return shader("Hidden/GlowCompose", ['_Color ("Glow amount", Color) = (1, 1, 1, 1)'],
                  [(fragment(u, "    _glesFragColor = texture(_MainTex, uv) * _Color.a;\n"), "One One")])


def ssao_shader():
    u = ["sampler2D _CameraDepthNormalsTexture", "sampler2D _RandomTexture", "sampler2D _SSAO",
         "highp vec4 _FarCorner", "highp vec4 _NoiseScale", "highp vec4 _Params", "highp vec4 _TexelOffsetScale"]
    depth = """highp float depthAt(highp vec2 at) {
    highp vec4 e = texture(_CameraDepthNormalsTexture, at);
    return dot(e.zw, vec2(1.0, 1.0 / 255.0));
}
"""

    def occlusion(taps):
        body = """    // The occlusion buffer is smaller than the depth texture: its pixel centres fall on
    // the depth texels' edges. The centre and its pairs of taps are read at depth texel
    // centres, whole texels apart on either side, so that both taps of a pair lie
    // exactly opposite the texel the centre read.
    highp vec2 size = vec2(textureSize(_CameraDepthNormalsTexture, 0));
    highp vec2 texel = floor(uv * size);
    highp vec2 at = (texel + 0.5) / size;
    highp float d = depthAt(at);
    if (d >= 0.999) { _glesFragColor = vec4(1.0); return; }
    highp vec2 r = texture(_RandomTexture, uv * _NoiseScale.xy).xy * 2.0 - 1.0;
    r = length(r) > 0.001 ? normalize(r) : vec2(1.0, 0.0);
    highp float scale = _Params.x / max(d * _FarCorner.z, 0.1) * 0.5;
    highp float occ = 0.0;
    // Pairs of taps on opposite sides: a flat or slanted surface has their mean depth at
    // or behind the centre's, a crease or a contact in front of it brings them nearer.
    // A tap more than the radius nearer than the centre lies outside the sampled sphere:
    // what it sees (the ground before a wall, an object in front of the background) does
    // not cover the centre, so it is taken as the mirror of its partner (the pair then
    // finds the surface flat there).
    highp float reach = _Params.x / _FarCorner.z;
    for (int i = 0; i < %d; ++i) {
        highp float a = 3.1415927 * (float(i) + 0.5) / float(%d);
        highp vec2 dir = vec2(cos(a), sin(a));
        dir = vec2(dir.x * r.x - dir.y * r.y, dir.x * r.y + dir.y * r.x);
        highp vec2 o = floor(dir * scale * (float(i %% 3) + 1.0) / 3.0 * size + 0.5) / size;
        highp float da = depthAt(at + o), db = depthAt(at - o);
        bool outA = d - da > reach, outB = d - db > reach;
        if (outA && outB) continue;
        if (outA) da = 2.0 * d - db;
        if (outB) db = 2.0 * d - da;
        highp float diff = (d - 0.5 * (da + db)) * _FarCorner.z;
        highp float weight = diff > _Params.y ? 1.0 / (1.0 + diff * diff * _Params.z) : 0.0;
        // Both taps in front (a pit, a narrow gap): the pair is covered; one (a crease, a
        // contact with one other surface): half of it is, as one plane covers half of
        // what a point on another sees.
        bool frontA = (d - da) * _FarCorner.z > _Params.y, frontB = (d - db) * _FarCorner.z > _Params.y;
        occ += frontA && frontB ? weight : 0.5 * weight;
    }
    // The darkening saturates: linear in the intensity for light occlusion, never black;
    // a point keeps at least 1 / (1 + intensity) of its light, one beside a single other
    // surface 1 / (1 + intensity / 2).
    highp float ao = 1.0 / (1.0 + occ / float(%d) * _Params.w);
    _glesFragColor = vec4(clamp(ao, 0.0, 1.0));
""" % (taps, taps, taps)
        return fragment(u, body, depth)

    blur = fragment(u, """    highp vec2 o = _TexelOffsetScale.xy;
    mediump vec4 c = texture(_SSAO, uv) * 0.4;
    c += (texture(_SSAO, uv + o) + texture(_SSAO, uv - o)) * 0.2;
    c += (texture(_SSAO, uv + o * 2.0) + texture(_SSAO, uv - o * 2.0)) * 0.1;
    _glesFragColor = c;
""")
    composite = fragment(u, """    mediump vec4 c = texture(_MainTex, uv);
    _glesFragColor = vec4(c.rgb * texture(_SSAO, uv).r, c.a);
""")
    return shader("Hidden/SSAO", ['_RandomTexture ("Random", 2D) = "grey" {}', '_SSAO ("Occlusion", 2D) = "white" {}'],
                  [occlusion(4), occlusion(8), occlusion(16), blur, composite])


def contrast_luminance_shader():
    return shader("Hidden/Contrast Stretch Luminance", [],
                  [fragment([], """    mediump float l = dot(texture(_MainTex, uv).rgb, kLuminance);
    _glesFragColor = vec4(l, l, l, 1.0);
""", LUMINANCE)])


def contrast_reduction_shader():
    # Red keeps the smallest luminance, green the largest, of the four texels halved.
    body = """    highp vec2 t = _MainTex_TexelSize.xy * 0.5;
    mediump vec4 a = texture(_MainTex, uv + t), b = texture(_MainTex, uv - t);
    mediump vec4 c = texture(_MainTex, uv + vec2(t.x, -t.y)), d = texture(_MainTex, uv + vec2(-t.x, t.y));
    _glesFragColor = vec4(min(min(a.r, b.r), min(c.r, d.r)), max(max(a.g, b.g), max(c.g, d.g)), 0.0, 1.0);
"""
    return shader("Hidden/Contrast Stretch Reduction", [], [fragment([], body)])


def contrast_adaptation_shader():
    u = ["sampler2D _CurTex", "highp vec4 _AdaptParams"]
    body = """    mediump vec2 was = texture(_MainTex, vec2(0.5)).rg;
    mediump vec2 now = texture(_CurTex, vec2(0.5)).rg;
    mediump vec2 range = mix(was, now, _AdaptParams.x);
    range.x = min(range.x, _AdaptParams.y);
    range.y = max(range.y, _AdaptParams.z);
    _glesFragColor = vec4(range, 0.0, 1.0);
"""
    return shader("Hidden/Contrast Stretch Adaptation", ['_CurTex ("Current", 2D) = "white" {}'],
                  [fragment(u, body)])


def contrast_apply_shader():
    u = ["sampler2D _AdaptTex"]
    body = """    mediump vec2 range = texture(_AdaptTex, vec2(0.5)).rg;
    mediump vec4 c = texture(_MainTex, uv);
    _glesFragColor = vec4(clamp((c.rgb - range.x) / max(range.y - range.x, 0.01), 0.0, 1.0), c.a);
"""
    return shader("Hidden/Contrast Stretch Apply", ['_AdaptTex ("Range", 2D) = "white" {}'],
                  [fragment(u, body)])


def motion_blur_shader():
    u = ["highp float _AccumOrig"]
    # The new frame over the history: colour blended by the new frame's weight, the
    # history's alpha kept.
    blend = fragment(u, "    _glesFragColor = vec4(texture(_MainTex, uv).rgb, _AccumOrig);\n")
    return shader("Hidden/MotionBlur", ['_AccumOrig ("Weight of the new frame", Float) = 0.65'],
                  [(blend, "SrcAlpha OneMinusSrcAlpha\n            ColorMask RGB")])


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
    _glesFragColor = vec4(clamp(rgb + scratch * _Intensity.y, 0.0, 1.0), c.a);
"""
    else:
        body = """    mediump vec4 c = texture(_MainTex, uv);
    mediump float grain = texture(_GrainTex, uv * _GrainOffsetScale.zw + _GrainOffsetScale.xy).r * 2.0 - 1.0;
    mediump float scratch = texture(_ScratchTex, uv * _ScratchOffsetScale.zw + _ScratchOffsetScale.xy).r * 2.0 - 1.0;
    _glesFragColor = vec4(clamp(c.rgb + grain * _Intensity.x + scratch * _Intensity.y, 0.0, 1.0), c.a);
"""
    return shader(name, ['_GrainTex ("Grain", 2D) = "grey" {}', '_ScratchTex ("Scratch", 2D) = "grey" {}'],
                  [fragment(u, body)])


# Linear depth 0 ... 1 from the camera's depth texture (its z-buffer values).
LINEAR_DEPTH = """uniform sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float linearDepth(highp vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
"""


def contrast_composite_shader():
    u = ["sampler2D _MainTexBlurred", "highp float intensity", "highp float threshhold"]
    body = """    mediump vec4 c = texture(_MainTex, uv);
    mediump vec4 blurred = texture(_MainTexBlurred, uv);
    mediump vec4 diff = c - blurred;
    // Differences below the threshold are left alone; the rest pushed away from the blur.
    mediump float lum = dot(abs(diff.rgb), vec3(0.22, 0.707, 0.071));
    mediump float over = step(threshhold, lum);
    _glesFragColor = vec4(clamp(c.rgb + diff.rgb * intensity * over, 0.0, 1.0), c.a);
"""
    return shader("Hidden/ContrastComposite", ['_MainTexBlurred ("Blurred", 2D) = "grey" {}'], [fragment(u, body)])


def convert_depth_shader():
    body = """    highp float d = linearDepth(uv);
    _glesFragColor = vec4(d, d, d, 1.0);
"""
    return shader("Hidden/ConvertDepth", [], [fragment([], body, LINEAR_DEPTH)])


def crease_apply_shader():
    u = ["sampler2D _HrDepthTex", "sampler2D _LrDepthTex", "highp float intensity"]
    body = """    mediump vec4 c = texture(_MainTex, uv);
    highp float hr = texture(_HrDepthTex, uv).r;
    highp float lr = texture(_LrDepthTex, uv).r;
    // Behind the blurred depth around it: a crease or the far side of an edge, darkened.
    highp float behind = max(hr - lr, 0.0) * 100.0 * intensity;
    _glesFragColor = vec4(c.rgb * (1.0 - clamp(behind, 0.0, 1.0)), c.a);
"""
    return shader("Hidden/CreaseApply", ['_HrDepthTex ("Depth", 2D) = "white" {}',
                                         '_LrDepthTex ("Blurred depth", 2D) = "white" {}'], [fragment(u, body)])


# The fog quad's vertex program: its z names the row of the corner rays.
FOG_VERTEX = """#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _FrustumCornersWS;
out highp vec2 uv;
out highp vec3 ray;
void main() {
    int row = int(_glesVertex.z + 0.5);
    ray = vec3(_FrustumCornersWS[0][row], _FrustumCornersWS[1][row], _FrustumCornersWS[2][row]);
    gl_Position = glstate_matrix_mvp * vec4(_glesVertex.xy, 0.0, 1.0);
    uv = _glesMultiTexCoord0.xy;
}
#endif
"""


def global_fog_shader():
    u = ["highp vec4 _CameraWS", "highp vec4 _StartDistance", "highp vec4 _Y", "highp float _GlobalDensity",
         "mediump vec4 _FogColor"]
    helpers = LINEAR_DEPTH + """in highp vec3 ray;
highp float distanceFog(highp vec3 toPixel) {
    highp float d = max(length(toPixel) - 1.0 / _StartDistance.x, 0.0);
    return 1.0 - exp(-_GlobalDensity * d);
}
highp float heightFog(highp float y) {
    return exp(-max(y - _Y.x, 0.0) * _Y.y);
}
"""
    head = """    highp vec3 toPixel = ray * linearDepth(uv);
    highp vec3 world = _CameraWS.xyz + toPixel;
    mediump vec4 c = texture(_MainTex, uv);
"""
    tail = "    _glesFragColor = vec4(mix(c.rgb, _FogColor.rgb, clamp(fog, 0.0, 1.0)), c.a);\n"
    modes = ["distanceFog(toPixel) * heightFog(world.y)", "heightFog(world.y)", "distanceFog(toPixel)",
             "distanceFog(toPixel) * heightFog(toPixel.y)"]
    passes = [(fragment(u, head + "    highp float fog = %s;\n" % m + tail, helpers), None, FOG_VERTEX)
              for m in modes]
    return shader("Hidden/GlobalFog", [], passes)


def edge_detect_shader():
    u = ["sampler2D _CameraDepthNormalsTexture", "highp vec4 _Sensitivity", "mediump vec4 _BgColor",
         "highp float _BgFade", "highp float _SampleDistance", "highp float _Exponent", "highp float _Threshold"]
    helpers = LINEAR_DEPTH + """highp vec3 depthNormal(highp vec2 at) {
    highp vec4 e = texture(_CameraDepthNormalsTexture, at);
    return vec3(e.xy, dot(e.zw, vec2(1.0, 1.0 / 255.0)));
}
// 1 where the two samples lie on one surface, 0 across an edge.
highp float same(highp vec3 a, highp vec3 b) {
    highp float normals = step(0.1, dot(abs(a.xy - b.xy), vec2(1.0)) * _Sensitivity.y);
    highp float depth = step(0.09 * a.z, abs(a.z - b.z) * _Sensitivity.x);
    return 1.0 - max(normals, depth);
}
mediump vec4 outline(highp float keep) {
    mediump vec4 c = mix(texture(_MainTex, uv), _BgColor, _BgFade);
    return vec4(c.rgb * keep, c.a);
}
"""
    step_ = "    highp vec2 o = _MainTex_TexelSize.xy * _SampleDistance;\n"
    triangle = fragment(u, step_ + """    highp vec3 c = depthNormal(uv);
    highp float keep = same(c, depthNormal(uv + vec2(o.x, 0.0))) * same(c, depthNormal(uv + vec2(0.0, o.y)));
    _glesFragColor = outline(keep);
""", helpers)
    roberts = fragment(u, step_ + """    highp float keep = same(depthNormal(uv + o), depthNormal(uv - o)) *
        same(depthNormal(uv + vec2(o.x, -o.y)), depthNormal(uv + vec2(-o.x, o.y)));
    _glesFragColor = outline(keep);
""", helpers)

    def sobel(thin):
        centre = "    highp float d = linearDepth(uv);\n" if thin else ""
        body = step_ + centre + """    highp float tl = linearDepth(uv + vec2(-o.x, o.y)), t = linearDepth(uv + vec2(0.0, o.y));
    highp float tr = linearDepth(uv + o), l = linearDepth(uv - vec2(o.x, 0.0));
    highp float r = linearDepth(uv + vec2(o.x, 0.0)), bl = linearDepth(uv - o);
    highp float b = linearDepth(uv - vec2(0.0, o.y)), br = linearDepth(uv + vec2(o.x, -o.y));
    highp float gx = (tr + 2.0 * r + br) - (tl + 2.0 * l + bl);
    highp float gy = (tl + 2.0 * t + tr) - (bl + 2.0 * b + br);
    // The gradient against the depth itself, past what a slanted surface gives: a jump.
    highp float g = max(sqrt(gx * gx + gy * gy) / max(linearDepth(uv), 0.0001) - 0.1, 0.0) * 10.0 * _Sensitivity.x;
""" + ("    g *= step(d, min(min(l, r), min(t, b)) + 0.0001);\n" if thin else "") + """    highp float keep = 1.0 - clamp(pow(g, max(_Exponent, 0.01)), 0.0, 1.0);
    _glesFragColor = outline(keep);
"""
        return fragment(u, body, helpers)

    luminance = fragment(u, step_ + """    highp float c = dot(texture(_MainTex, uv).rgb, vec3(0.22, 0.707, 0.071));
    highp float r = dot(texture(_MainTex, uv + vec2(o.x, 0.0)).rgb, vec3(0.22, 0.707, 0.071));
    highp float t = dot(texture(_MainTex, uv + vec2(0.0, o.y)).rgb, vec3(0.22, 0.707, 0.071));
    highp float keep = 1.0 - step(_Threshold, max(abs(c - r), abs(c - t)));
    _glesFragColor = outline(keep);
""", helpers)
    return shader("Hidden/EdgeDetectNormals", [], [triangle, roberts, sobel(False), sobel(True), luminance])


# Depth of field: the circle of confusion (0 sharp ... 1 fully blurred) from linear depth
# and "_CurveParams" (near and far slopes, half the sharp zone, the focal distance).
DOF_COC = LINEAR_DEPTH + """uniform highp vec4 _CurveParams;
highp float behindFocus(highp float d) {
    return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0);
}
highp float beforeFocus(highp float d) {
    return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0);
}
"""


def dof34_shader():
    # The composites end the frame: their alpha is opaque (the source's alpha held the
    # circle of confusion).
    coc = fragment([], """    _glesFragColor = vec4(0.0, 0.0, 0.0, behindFocus(linearDepth(uv)));
""", DOF_COC)
    background = fragment(["sampler2D _TapLowBackground", "sampler2D _TapMedium"], """    mediump vec4 c = texture(_MainTex, uv);
    mediump vec4 blurred = texture(_TapLowBackground, uv);
    _glesFragColor = vec4(mix(c.rgb, blurred.rgb, clamp(c.a, 0.0, 1.0)), 1.0);
""")
    background_shown = fragment(["sampler2D _TapLowBackground"], """    mediump vec4 c = texture(_MainTex, uv);
    _glesFragColor = vec4(mix(c.rgb * 0.25, vec3(0.0, 0.4, 1.0), c.a), 1.0);
""")
    fg_uniforms = ["sampler2D _TapLowForeground", "highp float _ForegroundBlurExtrude"]
    foreground = fragment(fg_uniforms, """    mediump vec4 c = texture(_MainTex, uv);
    mediump vec4 blurred = texture(_TapLowForeground, uv);
    mediump float amount = clamp(max(c.a, blurred.a) * _ForegroundBlurExtrude, 0.0, 1.0);
    _glesFragColor = vec4(mix(c.rgb, blurred.rgb, amount), 1.0);
""")
    foreground_shown = fragment(fg_uniforms, """    mediump vec4 c = texture(_MainTex, uv);
    mediump vec4 blurred = texture(_TapLowForeground, uv);
    mediump float amount = clamp(max(c.a, blurred.a) * _ForegroundBlurExtrude, 0.0, 1.0);
    _glesFragColor = vec4(mix(c.rgb * 0.25, vec3(1.0, 0.4, 0.0), amount), 1.0);
""")
    # The composited frame with the amount in front of the focus in alpha.
    foreground_prepare = fragment([], """    mediump vec4 c = texture(_MainTex, uv);
    _glesFragColor = vec4(c.rgb, beforeFocus(linearDepth(uv)));
""", DOF_COC)
    smooth_down = fragment(["highp vec4 _InvRenderTargetSize"], """    highp vec2 t = _InvRenderTargetSize.xy * 0.5;
    _glesFragColor = 0.25 * (texture(_MainTex, uv + t) + texture(_MainTex, uv - t) +
        texture(_MainTex, uv + vec2(t.x, -t.y)) + texture(_MainTex, uv + vec2(-t.x, t.y)));
""")
    plain = fragment([], COPY)
    add_bokeh = fragment([], COPY)
    # Bright texels standing out from their neighbours and out of focus become sprites.
    extract = fragment(["highp vec4 _Threshhold", "highp vec4 _InvRenderTargetSize"], LUMINANCE + """    mediump vec4 c = texture(_MainTex, uv);
    highp vec2 t = _MainTex_TexelSize.xy * 1.5;
    mediump vec4 around = 0.25 * (texture(_MainTex, uv + t) + texture(_MainTex, uv - t) +
        texture(_MainTex, uv + vec2(t.x, -t.y)) + texture(_MainTex, uv + vec2(-t.x, t.y)));
    mediump float lum = dot(c.rgb, kLuminance);
    mediump float contrast = lum - dot(around.rgb, kLuminance);
    mediump float keep = step(_Threshhold.y, lum) * step(_Threshhold.x, contrast) * c.a;
    _glesFragColor = vec4(c.rgb * keep, keep);
""")
    passes = [background, foreground_shown, background_shown, (coc, None, None, "A"), foreground,
              foreground_prepare, smooth_down, plain, (add_bokeh, "One One"), plain, plain, extract]
    return shader("Hidden/Dof/DepthOfField34",
                  ['_TapLowBackground ("Background blur", 2D) = "black" {}',
                   '_TapLowForeground ("Foreground blur", 2D) = "black" {}',
                   '_TapMedium ("Medium blur", 2D) = "black" {}'], passes)


def dof34_blur_shader():
    # Seven taps along "offsets", weighted by each tap's circle of confusion so that
    # sharp texels do not bleed into the blur.
    def weighted(weight):
        return fragment(["highp vec4 offsets"], """    const mediump float w[4] = float[4](0.3, 0.2, 0.1, 0.05);
    mediump vec4 centre = texture(_MainTex, uv);
    mediump vec3 sum = centre.rgb * w[0] * %s;
    mediump float total = w[0] * %s, alpha = centre.a * w[0], weights = w[0];
    for (int i = 1; i < 4; ++i) {
        highp vec2 o = offsets.xy * float(i);
        mediump vec4 a = texture(_MainTex, uv + o);
        mediump vec4 b = texture(_MainTex, uv - o);
        sum += (a.rgb * %s + b.rgb * %s) * w[i];
        total += (%s + %s) * w[i];
        alpha += (a.a + b.a) * w[i];
        weights += 2.0 * w[i];
    }
    _glesFragColor = vec4(total > 0.0001 ? sum / total : centre.rgb, alpha / weights);
""" % (weight("centre"), weight("centre"), weight("a"), weight("b"), weight("a"), weight("b")))
    by_coc = weighted(lambda t: "(0.05 + %s.a)" % t)
    even = weighted(lambda t: "1.0")
    defocus = fragment(["sampler2D _TapLow", "sampler2D _TapMedium"], """    mediump vec4 low = texture(_TapLow, uv);
    mediump vec4 medium = texture(_TapMedium, uv);
    _glesFragColor = vec4(mix(medium.rgb, low.rgb, clamp(medium.a * 2.0, 0.0, 1.0)), max(low.a, medium.a));
""")
    return shader("Hidden/Dof/SeparableWeightedBlurDof34",
                  ['_TapLow ("Low", 2D) = "black" {}', '_TapMedium ("Medium", 2D) = "black" {}',
                   '_TapHigh ("High", 2D) = "black" {}', 'offsets ("Offsets", Vector) = (0, 0, 0, 0)'],
                  [by_coc, even, even, defocus, by_coc])


# One sprite per texel of "_Source": each quad of the grid meshes sits on its texel
# (its second texture coordinate) and grows with the texel's strength.
BOKEH_VERTEX = """#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform sampler2D _Source;
uniform highp vec4 _ArScale;
uniform highp float _Intensity;
out highp vec2 uv;
out mediump vec4 tint;
void main() {
    mediump vec4 texel = textureLod(_Source, _glesMultiTexCoord1.xy + 0.5 / vec2(textureSize(_Source, 0)), 0.0);
    highp float size = texel.a;
    highp vec2 corner = _glesMultiTexCoord0.xy - 0.5;
    gl_Position = vec4(_glesVertex.xy + corner * _ArScale.xy * size * 2.0, 0.0, 1.0);
    uv = _glesMultiTexCoord0.xy;
    tint = vec4(texel.rgb * _Intensity, 1.0);
}
#endif
"""


def bokeh34_shader():
    frag = fragment(["sampler2D _Source"], """    _glesFragColor = texture(_MainTex, uv) * tint;
""", "in mediump vec4 tint;\n")
    return shader("Hidden/Dof/Bokeh34", ['_Source ("Source", 2D) = "black" {}'],
                  [(frag, "One One", BOKEH_VERTEX)])


def ambient_obscurance_shader():
    # Visibility (1 unobscured) from how much nearer the depth around a pixel lies, over
    # eight taps on a disc turned by the noise texture and sized by the radius over the
    # pixel's distance; blurred along "_Axis" with depth-aware weights; multiplied in.
    obscurance = fragment(["sampler2D _Rand", "highp float _Radius", "highp float _Radius2",
                           "highp float _Intensity", "highp vec4 _ProjInfo"], """    highp float d = linearDepth(uv);
    highp vec2 turn = texture(_Rand, uv * 16.0).xy * 2.0 - 1.0;
    highp float along = min(_Radius * 0.008 / max(d, 0.01), 0.05);
    highp float occluded = 0.0;
    for (int i = 0; i < 8; ++i) {
        highp float a = float(i) * 0.7853982 + turn.x * 3.14159;
        highp vec2 o = vec2(cos(a), sin(a)) * along * (0.3 + 0.7 * fract(float(i) * 0.618 + turn.y));
        // How much nearer the two opposite taps lie on average (a flat slope cancels),
        // relative to the pixel's distance; far in front of it (a silhouette against the
        // sky) does not count.
        highp float nearer = (d - 0.5 * (linearDepth(uv + o) + linearDepth(uv - o))) / max(d, 0.0001);
        occluded += smoothstep(0.0, 0.02, nearer) * (1.0 - smoothstep(0.1, 0.5, nearer));
    }
    highp float visible = clamp(1.0 - occluded / 8.0 * _Intensity, 0.0, 1.0);
    _glesFragColor = vec4(visible, visible, visible, 1.0);
""", LINEAR_DEPTH)
    blur = fragment(["highp vec4 _Axis", "highp float _BlurFilterDistance"], """    highp vec2 step = _Axis.xy * _MainTex_TexelSize.xy * _BlurFilterDistance;
    const mediump float w[4] = float[4](0.3, 0.2, 0.1, 0.05);
    mediump float sum = texture(_MainTex, uv).r * w[0], total = w[0];
    for (int i = 1; i < 4; ++i) {
        sum += (texture(_MainTex, uv + step * float(i)).r + texture(_MainTex, uv - step * float(i)).r) * w[i];
        total += 2.0 * w[i];
    }
    mediump float v = sum / total;
    _glesFragColor = vec4(v, v, v, 1.0);
""")
    composite = fragment(["sampler2D _AOTex"], """    mediump vec4 c = texture(_MainTex, uv);
    _glesFragColor = vec4(c.rgb * texture(_AOTex, uv).r, c.a);
""")
    copy = fragment([], COPY)
    return shader("Hidden/ScreenSpaceAmbientObscurance",
                  ['_Rand ("Noise", 2D) = "white" {}', '_AOTex ("Obscurance", 2D) = "white" {}'],
                  [obscurance, blur, composite, copy, copy])


def camera_motion_blur_shader():
    # Velocities in pixels of the source (two channels), from the depth and the
    # reprojection into the previous frame; limited to "_MaxVelocity".
    velocity = fragment(["sampler2D _CameraDepthTexture", "highp mat4 _ToPrevViewProjCombined",
                         "highp float _VelocityScale", "highp float _MaxVelocity"], """    highp float z = texture(_CameraDepthTexture, uv).r;
    highp vec4 clip = vec4(uv * 2.0 - 1.0, z * 2.0 - 1.0, 1.0);
    highp vec4 prev = _ToPrevViewProjCombined * clip;
    highp vec2 prevUv = prev.xy / max(abs(prev.w), 0.00001) * sign(prev.w) * 0.5 + 0.5;
    highp vec2 v = (uv - prevUv) * _VelocityScale / _MainTex_TexelSize.xy;
    highp float len = length(v);
    if (len > _MaxVelocity)
        v *= _MaxVelocity / len;
    _glesFragColor = vec4(v, 0.0, 1.0);
""")
    show = fragment(["highp float _DisplayVelocityScale"], """    highp vec2 v = texture(_MainTex, uv).rg;
    _glesFragColor = vec4(abs(v) * _DisplayVelocityScale * 0.1, 0.0, 1.0);
""")
    # The longest velocity of each tile (the tile is "_MaxVelocity" texels wide).
    tile_max = fragment(["highp float _MaxVelocity"], """    highp vec2 best = vec2(0.0);
    int k = int(clamp(_MaxVelocity, 1.0, 16.0));
    highp vec2 corner = uv - _MainTex_TexelSize.xy * (float(k) * 0.5 - 0.5);
    for (int j = 0; j < 16; ++j) {
        if (j >= k) break;
        for (int i = 0; i < 16; ++i) {
            if (i >= k) break;
            highp vec2 v = texture(_MainTex, corner + _MainTex_TexelSize.xy * vec2(i, j)).rg;
            if (dot(v, v) > dot(best, best)) best = v;
        }
    }
    _glesFragColor = vec4(best, 0.0, 1.0);
""")
    neighbour_max = fragment([], """    highp vec2 best = vec2(0.0);
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            highp vec2 v = texture(_MainTex, uv + _MainTex_TexelSize.xy * vec2(i, j)).rg;
            if (dot(v, v) > dot(best, best)) best = v;
        }
    _glesFragColor = vec4(best, 0.0, 1.0);
""")
    along = """mediump vec4 along(highp vec2 v, highp float jitterAt) {
    mediump vec4 sum = vec4(0.0);
    for (int i = 0; i < 12; ++i) {
        highp float t = (float(i) + jitterAt) / 12.0 - 0.5;
        sum += texture(_MainTex, uv + v * _MainTex_TexelSize.xy * t);
    }
    return sum / 12.0;
}
"""
    noise = "    highp float jitterAt = 0.5 + (texture(_NoiseTex, uv * 11.0).r - 0.5) * _Jitter * 4.0;\n"
    recon_u = ["sampler2D _NeighbourMaxTex", "sampler2D _VelTex", "sampler2D _NoiseTex", "highp float _Jitter",
               "highp float _MinVelocity", "highp float _SoftZDistance"]
    recon = fragment(recon_u, noise + """    highp vec2 v = texture(_NeighbourMaxTex, uv).rg;
    if (length(v) < _MinVelocity) { _glesFragColor = texture(_MainTex, uv); return; }
    _glesFragColor = along(v, jitterAt);
""", along)
    local = fragment(recon_u, noise + """    highp vec2 v = texture(_VelTex, uv).rg;
    _glesFragColor = along(v, jitterAt);
""", along)
    camera = fragment(["highp vec4 _BlurDirectionPacked"], """    // Turning shifts the picture across and up; moving along the view zooms it.
    highp vec2 v = vec2(_BlurDirectionPacked.y + _BlurDirectionPacked.z, _BlurDirectionPacked.x) * 0.05 +
        (uv - 0.5) / _MainTex_TexelSize.xy * _BlurDirectionPacked.w * 0.0005;
    _glesFragColor = along(v, 0.5);
""", along)
    disc = fragment(recon_u, noise + """    highp vec2 v = texture(_NeighbourMaxTex, uv).rg;
    if (length(v) < _MinVelocity) { _glesFragColor = texture(_MainTex, uv); return; }
    highp vec2 across = vec2(-v.y, v.x) * 0.15;
    _glesFragColor = 0.5 * (along(v + across, jitterAt) + along(v - across, jitterAt));
""", along)
    return shader("Hidden/CameraMotionBlur",
                  ['_VelTex ("Velocity", 2D) = "black" {}', '_NeighbourMaxTex ("Neighbour max", 2D) = "black" {}',
                   '_NoiseTex ("Noise", 2D) = "grey" {}', '_TileTexDebug ("Tile max", 2D) = "black" {}'],
                  [velocity, show, tile_max, neighbour_max, recon, local, camera, disc])


def motion_blur_clear_shader():
    # Drawn by the hidden camera over the excluded layers: no velocity there.
    return """Shader "Hidden/MotionBlurClear" {
    SubShader {
        Pass {
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = vec4(0.0, 0.0, 0.0, 1.0); }
#endif
"
                }
            }
        }
    }
    Fallback Off
}
"""


# The scatter depth of field: "_CurveParams" (1, sharp zone, aperture / 10, focal
# distance); the circle of confusion grows with the distance from the focus.
SCATTER_COC = LINEAR_DEPTH + """uniform highp vec4 _CurveParams;
highp float coc(highp float d) {
    highp float away = abs(d - _CurveParams.w) / max(_CurveParams.w, 0.0001);
    return clamp(away * _CurveParams.z - _CurveParams.y, 0.0, 1.0);
}
highp float nearCoc(highp float d) {
    return d < _CurveParams.w ? coc(d) : 0.0;
}
"""

# A disc of taps around the pixel "_Offsets.w" texels wide, each weighted by its own
# circle of confusion (alpha) so that sharp texels stay out of the blur.
DISC = """mediump vec4 disc(int taps) {
    mediump vec4 centre = texture(_MainTex, uv);
    mediump vec3 sum = centre.rgb * (0.05 + centre.a);
    mediump float total = 0.05 + centre.a;
    for (int i = 0; i < 16; ++i) {
        if (i >= taps) break;
        highp float a = float(i) * 6.2831853 / float(taps);
        highp float r = (i % 2 == 0) ? 1.0 : 0.55;
        highp vec2 o = vec2(cos(a), sin(a)) * r * _Offsets.w * _MainTex_TexelSize.xy * 2.0;
        mediump vec4 t = texture(_MainTex, uv + o);
        sum += t.rgb * t.a;
        total += t.a;
    }
    return vec4(sum / total, centre.a);
}
"""


def scatter_dof_shader():
    copy = fragment([], COPY)
    offsets = ["highp vec4 _Offsets"]
    write_coc = fragment([], "    _glesFragColor = vec4(0.0, 0.0, 0.0, coc(linearDepth(uv)));\n", SCATTER_COC)
    near_coc = fragment([], """    mediump vec4 c = texture(_MainTex, uv);
    _glesFragColor = vec4(c.rgb, nearCoc(linearDepth(uv)));
""", SCATTER_COC)
    # The largest foreground circle along "_Offsets" (texels), so it spreads over the sharp.
    spread = fragment(offsets, """    mediump vec4 c = texture(_MainTex, uv);
    mediump float best = c.a;
    for (int i = 1; i <= 4; ++i) {
        highp vec2 o = _Offsets.xy * _MainTex_TexelSize.xy * float(i);
        best = max(best, max(texture(_MainTex, uv + o).a, texture(_MainTex, uv - o).a));
    }
    _glesFragColor = vec4(c.rgb, best);
""")
    # The spread foreground circle added to the frame's own (alpha only, clamped at 1).
    merge_fg = fragment(["sampler2D _FgOverlap"], "    _glesFragColor = vec4(0.0, 0.0, 0.0, texture(_FgOverlap, uv).a);\n")
    fg_merge = fragment([], COPY)
    along = fragment(offsets, """    mediump vec4 c = texture(_MainTex, uv);
    mediump vec4 sum = c;
    for (int i = 1; i <= 3; ++i) {
        highp vec2 o = _Offsets.xy * _MainTex_TexelSize.xy * float(i) * 0.5;
        sum += texture(_MainTex, uv + o) + texture(_MainTex, uv - o);
    }
    _glesFragColor = sum / 7.0;
""")
    down = fragment([], BILINEAR_DOWN)
    composite_u = ["sampler2D _LowRez", "sampler2D _FgOverlap", "highp vec4 _Offsets"]
    composite = fragment(composite_u, """    mediump vec4 c = texture(_MainTex, uv);
    mediump vec4 low = texture(_LowRez, uv);
    _glesFragColor = vec4(mix(c.rgb, low.rgb, clamp(c.a * 1.5, 0.0, 1.0)), 1.0);
""")
    composite_soft = fragment(composite_u, """    mediump vec4 c = texture(_MainTex, uv);
    mediump vec4 low = texture(_LowRez, uv);
    mediump float amount = smoothstep(0.0, 0.66, c.a);
    _glesFragColor = vec4(mix(c.rgb, low.rgb, amount), 1.0);
""")
    gather_low = fragment(offsets, "    _glesFragColor = disc(8);\n", DISC)
    gather_high = fragment(offsets, "    _glesFragColor = disc(16);\n", DISC)
    shown = fragment([], """    mediump vec4 c = texture(_MainTex, uv);
    _glesFragColor = vec4(mix(c.rgb * 0.3, vec3(1.0, 0.7, 0.1), c.a), 1.0);
""")
    # Bright texels of a half-size copy, for the sprites.
    bright_down = fragment([], BILINEAR_DOWN + """    _glesFragColor.rgb *= step(0.5, dot(_glesFragColor.rgb, vec3(0.3, 0.59, 0.11)));
""")
    final_a = fragment([], "    _glesFragColor = vec4(texture(_MainTex, uv).rgb, 1.0);\n")
    final_b = fragment(offsets, """    mediump vec4 c = texture(_MainTex, uv);
    _glesFragColor = vec4(c.rgb, 1.0);
""")
    passes = [(write_coc, None, None, "A"), copy, spread, fg_merge, near_coc, along, down, copy, copy,
              composite, copy, gather_low, composite, (merge_fg, "One One", None, "A"),
              copy, bright_down, shown, gather_high, composite_soft, along, final_a, final_b]
    return shader("Hidden/Dof/DepthOfFieldHdr",
                  ['_LowRez ("Blurred", 2D) = "black" {}', '_FgOverlap ("Foreground", 2D) = "black" {}'], passes)


def scatter_bokeh_shader():
    # The point-append pass and the sprite passes need compute buffers, which this
    # device has not: each pass stands in as a copy so that the shader loads.
    copy = fragment(["sampler2D _BlurredColor", "sampler2D _FgCocMask"], COPY)
    return shader("Hidden/Dof/DX11Dof", ['_BlurredColor ("Blurred", 2D) = "black" {}',
                                         '_FgCocMask ("Foreground mask", 2D) = "black" {}'], [copy, copy, copy])


def vignette_effect_shader():
    # Darker with the distance from the centre; mixed toward the blurred copy there.
    u = ["sampler2D _VignetteTex", "highp float _Intensity", "highp float _Blur"]
    body = """    mediump vec4 c = texture(_MainTex, uv);
    highp vec2 d = (uv - 0.5) * 2.0;
    highp float edge = dot(d, d);
    mediump vec4 blurred = texture(_VignetteTex, uv);
    c.rgb = mix(c.rgb, blurred.rgb, clamp(_Blur * edge, 0.0, 1.0));
    _glesFragColor = vec4(c.rgb * clamp(1.0 - edge * _Intensity * 0.25, 0.0, 1.0), c.a);
"""
    return shader("Hidden/VignettingEffect", ['_VignetteTex ("Blurred", 2D) = "black" {}'], [fragment(u, body)])


def chromatic_aberration_shader():
    u = ["highp float _ChromaticAberration", "highp float _AxialAberration", "highp vec4 _BlurDistance",
         "highp float _Luminance"]
    down = fragment([], BILINEAR_DOWN)
    # Red and blue sampled outward and inward along the ray from the centre.
    simple = fragment(u, """    highp vec2 d = (uv - 0.5) * 2.0;
    highp vec2 shift = d * dot(d, d) * _ChromaticAberration * _MainTex_TexelSize.xy;
    mediump vec4 c = texture(_MainTex, uv);
    c.r = texture(_MainTex, uv - shift).r;
    c.b = texture(_MainTex, uv + shift).b;
    _glesFragColor = c;
""")
    advanced = fragment(u, """    highp vec2 d = (uv - 0.5) * 2.0;
    mediump vec4 c = texture(_MainTex, uv);
    // Bright parts spread more; the axial part blurs along the ray between the distances.
    highp float bright = clamp(dot(c.rgb, vec3(0.22, 0.707, 0.071)) * _Luminance, 0.0, 1.0);
    highp vec2 shift = d * dot(d, d) * _ChromaticAberration * _MainTex_TexelSize.xy * (0.5 + 0.5 * bright);
    highp vec2 axial = d * _AxialAberration * _MainTex_TexelSize.xy;
    c.r = 0.5 * (texture(_MainTex, uv - shift + axial * _BlurDistance.x).r + texture(_MainTex, uv - shift).r);
    c.b = 0.5 * (texture(_MainTex, uv + shift + axial * _BlurDistance.y).b + texture(_MainTex, uv + shift).b);
    _glesFragColor = c;
""")
    return shader("Hidden/ChromaticAberration", [], [down, simple, advanced])


def fisheye_shader():
    body = """    highp vec2 d = uv - 0.5;
    highp vec2 bent = uv - d * (dot(d, d) * 4.0) * intensity.xy * 2.0;
    _glesFragColor = texture(_MainTex, clamp(bent, 0.0, 1.0));
"""
    return shader("Hidden/FisheyeShader", [], [fragment(["highp vec4 intensity"], body)])


def overlay_shader():
    u = ["sampler2D _Overlay", "highp vec4 _UV_Transform", "highp float _Intensity"]
    head = """    mediump vec4 c = texture(_MainTex, uv);
    highp vec2 at = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
    mediump vec4 o = texture(_Overlay, at);
"""
    blends = [
        "    _glesFragColor = vec4(c.rgb + o.rgb * _Intensity, c.a);\n",
        "    _glesFragColor = vec4(1.0 - (1.0 - c.rgb) * (1.0 - o.rgb * _Intensity), c.a);\n",
        "    _glesFragColor = vec4(c.rgb * mix(vec3(1.0), o.rgb, clamp(_Intensity, 0.0, 1.0)), c.a);\n",
        """    mediump vec3 low = 2.0 * c.rgb * o.rgb, high = 1.0 - 2.0 * (1.0 - c.rgb) * (1.0 - o.rgb);
    mediump vec3 over = mix(low, high, step(0.5, c.rgb));
    _glesFragColor = vec4(mix(c.rgb, over, clamp(_Intensity, 0.0, 1.0)), c.a);
""",
        "    _glesFragColor = vec4(mix(c.rgb, o.rgb, clamp(o.a * _Intensity, 0.0, 1.0)), c.a);\n",
    ]
    return shader("Hidden/BlendModesOverlay", ['_Overlay ("Overlay", 2D) = "grey" {}'],
                  [fragment(u, head + b) for b in blends])


def lut_shader():
    u = ["highp sampler3D _ClutTex", "highp float _Scale", "highp float _Offset"]
    gamma = fragment(u, """    mediump vec4 c = texture(_MainTex, uv);
    _glesFragColor = vec4(texture(_ClutTex, clamp(c.rgb, 0.0, 1.0) * _Scale + _Offset).rgb, c.a);
""")
    # The frame is linear: looked up in gamma space, then back.
    linear = fragment(u, """    mediump vec4 c = texture(_MainTex, uv);
    highp vec3 g = sqrt(clamp(c.rgb, 0.0, 1.0));
    highp vec3 looked = texture(_ClutTex, g * _Scale + _Offset).rgb;
    _glesFragColor = vec4(looked * looked, c.a);
""")
    return shader("Hidden/ColorCorrection3DLut", ['_ClutTex ("Lookup", 3D) = "" {}'], [gamma, linear])


# The grain grid's quads: the screen position from the ortho vertex, the noise window
# from the first texture coordinate.
GRAIN_VERTEX = """#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _NoiseTex_TexelSize;
uniform highp vec4 _NoiseTilingPerChannel;
out highp vec2 uv;
out highp vec2 noiseAt[3];
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesVertex.xy;
    // Across the cell the window widens from one texel to the channel's tiling.
    highp vec2 cell = _glesMultiTexCoord1.xy * _NoiseTex_TexelSize.xy;
    noiseAt[0] = _glesMultiTexCoord0.xy + cell * (_NoiseTilingPerChannel.x - 1.0);
    noiseAt[1] = _glesMultiTexCoord0.xy + cell * (_NoiseTilingPerChannel.y - 1.0);
    noiseAt[2] = _glesMultiTexCoord0.xy + cell * (_NoiseTilingPerChannel.z - 1.0);
}
#endif
"""

GRAIN_WEIGHT = """uniform highp vec4 _MidGrey;
uniform highp vec4 _NoiseAmount;
uniform highp vec4 _NoisePerChannel;
mediump vec3 grained(mediump vec3 c, mediump vec3 grain) {
    mediump float lum = dot(c, vec3(0.22, 0.707, 0.071));
    mediump float dark = clamp(1.0 + lum * _MidGrey.z, 0.0, 1.0);
    mediump float bright = clamp((lum - _MidGrey.x) * _MidGrey.y, 0.0, 1.0);
    mediump float amount = _NoiseAmount.x + dark * _NoiseAmount.y + bright * _NoiseAmount.z;
    return clamp(c + grain * _NoisePerChannel.rgb * amount * 0.1, 0.0, 1.0);
}
"""


def noise_and_grain_shader():
    u = ["sampler2D _NoiseTex"]
    direct = fragment(u, """    mediump vec4 c = texture(_MainTex, uv);
    mediump vec3 grain = vec3(texture(_NoiseTex, noiseAt[0]).r, texture(_NoiseTex, noiseAt[1]).g,
                              texture(_NoiseTex, noiseAt[2]).b) * 2.0 - 1.0;
    _glesFragColor = vec4(grained(c.rgb, grain), c.a);
""", GRAIN_WEIGHT + "in highp vec2 noiseAt[3];\n")
    blended = fragment(u, """    mediump vec4 c = texture(_MainTex, uv);
    mediump vec3 grain = texture(_NoiseTex, uv).rgb * 2.0 - 1.0;
    _glesFragColor = vec4(grained(c.rgb, grain), c.a);
""", GRAIN_WEIGHT)
    into_soft = fragment(u, """    _glesFragColor = vec4(texture(_NoiseTex, noiseAt[0]).r, texture(_NoiseTex, noiseAt[1]).g,
                         texture(_NoiseTex, noiseAt[2]).b, 1.0);
""", "in highp vec2 noiseAt[3];\n")
    return shader("Hidden/NoiseAndGrain", ['_NoiseTex ("Noise", 2D) = "grey" {}'],
                  [(direct, None, GRAIN_VERTEX), blended, (into_soft, None, GRAIN_VERTEX)])



# Each channel looked up in its row of a 256 x 4 curve texture (rows 0, 1, 2), at the
# centre of the texel for the value.
CURVES = """mediump vec3 curves(sampler2D rows, mediump vec3 c) {
    highp vec3 at = clamp(c, 0.0, 1.0) * (255.0 / 256.0) + 0.5 / 256.0;
    return vec3(texture(rows, vec2(at.r, 0.125)).r, texture(rows, vec2(at.g, 0.375)).r,
                texture(rows, vec2(at.b, 0.625)).r);
}
mediump vec3 saturated(mediump vec3 c, highp float amount) {
    mediump float l = dot(c, vec3(0.22, 0.707, 0.071));
    return mix(vec3(l), c, amount);
}
"""


def curves_simple_shader():
    u = ["sampler2D _RgbTex", "highp float _Saturation"]
    body = """    mediump vec4 c = texture(_MainTex, uv);
    _glesFragColor = vec4(saturated(curves(_RgbTex, c.rgb), _Saturation), c.a);
"""
    return shader("Hidden/ColorCorrectionCurvesSimple", ['_RgbTex ("Curves", 2D) = "" {}'],
                  [fragment(u, body, CURVES)])


def curves_depth_shader():
    u = ["sampler2D _RgbTex", "sampler2D _RgbDepthTex", "sampler2D _ZCurve", "highp float _Saturation"]
    body = """    mediump vec4 c = texture(_MainTex, uv);
    highp float z = texture(_ZCurve, vec2(clamp(linearDepth(uv), 0.0, 1.0) * (255.0 / 256.0) + 0.5 / 256.0, 0.5)).r;
    mediump vec3 near = curves(_RgbTex, c.rgb), far = curves(_RgbDepthTex, c.rgb);
    _glesFragColor = vec4(saturated(mix(near, far, z), _Saturation), c.a);
"""
    return shader("Hidden/ColorCorrectionCurves", ['_RgbTex ("Curves", 2D) = "" {}',
                                                   '_RgbDepthTex ("Depth curves", 2D) = "" {}',
                                                   '_ZCurve ("Depth blend", 2D) = "" {}'],
                  [fragment(u, body, LINEAR_DEPTH + CURVES)])


def curves_selective_shader():
    u = ["highp vec4 selColor", "highp vec4 targetColor"]
    body = """    mediump vec4 c = texture(_MainTex, uv);
    highp float near = 1.0 - smoothstep(0.1, 0.35, length(c.rgb - selColor.rgb));
    _glesFragColor = vec4(mix(c.rgb, targetColor.rgb, near), c.a);
"""
    return shader("Hidden/ColorCorrectionSelective", [], [fragment(u, body)])


TONEMAP_COMMON = """const highp vec3 kLum = vec3(0.22, 0.707, 0.071);
highp float lum(highp vec3 c) { return dot(c, kLum); }
"""


def tonemapper_shader():
    u = ["sampler2D _SmallTex", "sampler2D _Curve", "highp float _ExposureAdjustment", "highp float _RangeScale",
         "highp float _AdaptionSpeed", "highp vec4 _HdrParams"]

    def f(body):
        return fragment(u, "    highp vec4 c = texture(_MainTex, uv);\n" + body, TONEMAP_COMMON)

    # The adapted value: the mean log luminance in red, the brightest luminance in green.
    adapted = "    highp vec2 avg = texture(_SmallTex, vec2(0.5)).rg;\n    highp float key = exp(avg.r);\n"
    reinhard = f(adapted + """    highp float l = lum(c.rgb) * _HdrParams.x / (key + 0.001);
    _glesFragColor = vec4(c.rgb * ((l / (1.0 + l)) / max(lum(c.rgb), 0.0001)), c.a);
""")
    # Four taps of the square: the mean of their log luminance and the largest.
    first_reduction = fragment(u, """    highp vec2 t = _MainTex_TexelSize.xy * 0.5;
    highp float a = lum(texture(_MainTex, uv + t).rgb), b = lum(texture(_MainTex, uv - t).rgb);
    highp float d = lum(texture(_MainTex, uv + vec2(t.x, -t.y)).rgb), e = lum(texture(_MainTex, uv + vec2(-t.x, t.y)).rgb);
    highp float logs = 0.25 * (log(a + 0.0001) + log(b + 0.0001) + log(d + 0.0001) + log(e + 0.0001));
    _glesFragColor = vec4(logs, max(max(a, b), max(d, e)), 0.0, 1.0);
""", TONEMAP_COMMON)
    # Toward the frame's value by the adaption speed each frame (blended over the kept one).
    adapt = (fragment(u, """    highp vec4 c = texture(_MainTex, uv);
    _glesFragColor = vec4(c.rg, 0.0, clamp(0.0125 * _AdaptionSpeed, 0.0, 1.0));
""", TONEMAP_COMMON), "SrcAlpha OneMinusSrcAlpha")
    adapt_first = fragment(u, "    highp vec4 c = texture(_MainTex, uv);\n    _glesFragColor = vec4(c.rg, 0.0, 1.0);\n",
                           TONEMAP_COMMON)
    curve = f("""    highp float l = lum(c.rgb);
    highp float mapped = texture(_Curve, vec2(clamp(l * _RangeScale, 0.0, 1.0), 0.5)).r;
    _glesFragColor = vec4(c.rgb * (mapped / max(l, 0.0001)), c.a);
""")
    hable = f("""    highp vec3 x = c.rgb * _ExposureAdjustment * 2.0;
    const highp float A = 0.15, B = 0.50, C = 0.10, D = 0.20, E = 0.02, F = 0.30, W = 11.2;
    highp vec3 m = ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
    highp float w = ((W * (A * W + C * B) + D * E) / (W * (A * W + B) + D * F)) - E / F;
    _glesFragColor = vec4(m / w, c.a);
""")
    simple = f("""    highp vec3 x = c.rgb * _ExposureAdjustment;
    _glesFragColor = vec4(x / (1.0 + x), c.a);
""")
    hejl = f("""    highp vec3 x = max(vec3(0.0), c.rgb * _ExposureAdjustment - 0.004);
    highp vec3 m = (x * (6.2 * x + 0.5)) / (x * (6.2 * x + 1.7) + 0.06);
    _glesFragColor = vec4(m * m, c.a);
""")
    photographic = f("    _glesFragColor = vec4(1.0 - exp2(-_ExposureAdjustment * c.rgb), c.a);\n")
    further_reduction = fragment(u, """    highp vec2 t = _MainTex_TexelSize.xy * 0.5;
    highp vec2 a = texture(_MainTex, uv + t).rg, b = texture(_MainTex, uv - t).rg;
    highp vec2 d = texture(_MainTex, uv + vec2(t.x, -t.y)).rg, e = texture(_MainTex, uv + vec2(-t.x, t.y)).rg;
    _glesFragColor = vec4(0.25 * (a.r + b.r + d.r + e.r), max(max(a.g, b.g), max(d.g, e.g)), 0.0, 1.0);
""", TONEMAP_COMMON)
    auto_white = f(adapted + """    highp float l = lum(c.rgb) * _HdrParams.x / (key + 0.001);
    highp float w = max(avg.g * _HdrParams.x / (key + 0.001), 0.0001);
    highp float mapped = l * (1.0 + l / (w * w)) / (1.0 + l);
    _glesFragColor = vec4(c.rgb * (mapped / max(lum(c.rgb), 0.0001)), c.a);
""")
    return shader("Hidden/Tonemapper", ['_SmallTex ("Adapted", 2D) = "grey" {}', '_Curve ("Curve", 2D) = "white" {}'],
                  [reinhard, first_reduction, adapt, adapt_first, curve, hable, simple, hejl, photographic,
                   further_reduction, auto_white])


# The antialiasing filters: where the luminance across the 3 x 3 neighbourhood varies
# by more than the threshold, the pixel is blended toward the mean of its neighbours
# along the edge; elsewhere it is kept as it is.
AA_COMMON = """const mediump vec3 kLum = vec3(0.299, 0.587, 0.114);
mediump float lumAt(highp vec2 o) { return dot(texture(_MainTex, uv + o * _MainTex_TexelSize.xy).rgb, kLum); }
mediump vec4 edgeBlend(highp float thresholdMin, highp float threshold, highp float strength) {
    mediump vec4 c = texture(_MainTex, uv);
    mediump float n = lumAt(vec2(0.0, 1.0)), s = lumAt(vec2(0.0, -1.0));
    mediump float e = lumAt(vec2(1.0, 0.0)), w = lumAt(vec2(-1.0, 0.0)), m = dot(c.rgb, kLum);
    mediump float hi = max(max(max(n, s), max(e, w)), m), lo = min(min(min(n, s), min(e, w)), m);
    if (hi - lo < max(thresholdMin, hi * threshold))
        return c;
    // Across a horizontal edge (north and south differ) blend vertically, and so on.
    highp vec2 along = abs(n - s) >= abs(e - w) ? vec2(0.0, 1.0) : vec2(1.0, 0.0);
    highp vec2 t = along * _MainTex_TexelSize.xy;
    mediump vec4 blurred = 0.25 * (texture(_MainTex, uv + t) + texture(_MainTex, uv - t)) + 0.5 * c;
    return mix(c, blurred, clamp(strength, 0.0, 1.0));
}
"""


def aa_simple(name, strength):
    return shader(name, [], [fragment([], "    _glesFragColor = edgeBlend(0.0625, 0.125, %s);\n" % strength, AA_COMMON)])


def fxaa3_shader():
    u = ["highp float _EdgeThresholdMin", "highp float _EdgeThreshold", "highp float _EdgeSharpness"]
    body = "    _glesFragColor = edgeBlend(_EdgeThresholdMin, _EdgeThreshold, 4.0 / max(_EdgeSharpness, 0.5));\n"
    return shader("Hidden/FXAA III (Console)", [], [fragment(u, body, AA_COMMON)])


def nfaa_shader():
    u = ["highp float _OffsetScale", "highp float _BlurRadius"]
    normal = """    highp float n = lumAt(vec2(0.0, _OffsetScale * 5.0)), s = lumAt(vec2(0.0, -_OffsetScale * 5.0));
    highp float e = lumAt(vec2(_OffsetScale * 5.0, 0.0)), w = lumAt(vec2(-_OffsetScale * 5.0, 0.0));
    highp vec2 normal = vec2(n - s, e - w);
"""
    blend = fragment(u, normal + """    mediump vec4 c = texture(_MainTex, uv);
    if (length(normal) < 0.0625) { _glesFragColor = c; return; }
    highp vec2 t = normal * _MainTex_TexelSize.xy * clamp(_BlurRadius / 18.0, 0.0, 2.0);
    _glesFragColor = 0.5 * c + 0.25 * (texture(_MainTex, uv + t) + texture(_MainTex, uv - t));
""", AA_COMMON)
    shown = fragment(u, normal + "    _glesFragColor = vec4(normal * 0.5 + 0.5, 1.0, 1.0);\n", AA_COMMON)
    return shader("Hidden/NFAA", [], [blend, shown])


def dlaa_shader():
    # The pre-pass keeps the picture and marks its edges in alpha; the blends use it.
    mark = fragment([], """    mediump vec4 c = texture(_MainTex, uv);
    mediump float n = lumAt(vec2(0.0, 1.0)), s = lumAt(vec2(0.0, -1.0));
    mediump float e = lumAt(vec2(1.0, 0.0)), w = lumAt(vec2(-1.0, 0.0)), m = dot(c.rgb, kLum);
    mediump float hi = max(max(max(n, s), max(e, w)), m), lo = min(min(min(n, s), min(e, w)), m);
    _glesFragColor = vec4(c.rgb, step(max(0.0625, hi * 0.125), hi - lo));
""", AA_COMMON)

    def blend(strength):
        return fragment([], """    mediump vec4 c = texture(_MainTex, uv);
    if (c.a < 0.5) { _glesFragColor = vec4(c.rgb, 1.0); return; }
    highp vec2 t = _MainTex_TexelSize.xy;
    mediump vec4 around = 0.25 * (texture(_MainTex, uv + vec2(t.x, 0.0)) + texture(_MainTex, uv - vec2(t.x, 0.0)) +
        texture(_MainTex, uv + vec2(0.0, t.y)) + texture(_MainTex, uv - vec2(0.0, t.y)));
    _glesFragColor = vec4(mix(c.rgb, around.rgb, %s), 1.0);
""" % strength, AA_COMMON)
    return shader("Hidden/DLAA", [], [mark, blend("0.5"), blend("0.25")])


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
    "ContrastComposite.shader": contrast_composite_shader,
    "ConvertDepth.shader": convert_depth_shader,
    "CreaseApply.shader": crease_apply_shader,
    "GlobalFog.shader": global_fog_shader,
    "EdgeDetectNormals.shader": edge_detect_shader,
    "DepthOfField34.shader": dof34_shader,
    "SeparableWeightedBlurDof34.shader": dof34_blur_shader,
    "Bokeh34.shader": bokeh34_shader,
    "AmbientObscurance.shader": ambient_obscurance_shader,
    "CameraMotionBlur.shader": camera_motion_blur_shader,
    "MotionBlurClear.shader": motion_blur_clear_shader,
    "DepthOfFieldHdr.shader": scatter_dof_shader,
    "DX11Dof.shader": scatter_bokeh_shader,
    "VignettingEffect.shader": vignette_effect_shader,
    "ChromaticAberration.shader": chromatic_aberration_shader,
    "Fisheye.shader": fisheye_shader,
    "ScreenOverlay.shader": overlay_shader,
    "ColorCorrection3DLut.shader": lut_shader,
    "NoiseAndGrain.shader": noise_and_grain_shader,
    "ColorCorrectionCurvesSimple.shader": curves_simple_shader,
    "ColorCorrectionCurves.shader": curves_depth_shader,
    "ColorCorrectionSelective.shader": curves_selective_shader,
    "Tonemapper.shader": tonemapper_shader,
    "FXAA2.shader": lambda: aa_simple("Hidden/FXAA II", "0.75"),
    "FXAA3Console.shader": fxaa3_shader,
    "FXAAPreset2.shader": lambda: aa_simple("Hidden/FXAA Preset 2", "0.5"),
    "FXAAPreset3.shader": lambda: aa_simple("Hidden/FXAA Preset 3", "0.65"),
    "NFAA.shader": nfaa_shader,
    "SSAA.shader": lambda: aa_simple("Hidden/SSAA", "1.0"),
    "DLAA.shader": dlaa_shader,
}


# ---------------------------------------------------------------------------------------
# The effects bundle's mainData (written beside this script as mainData.txt): two cameras
# at (0, 2, -8) looking at (0, 1, 4) in a 480 x 240 view, "Plain" on the left half
# without effects and "Effects" on the right half with every effect (all disabled) and
# the showcase that turns them on one at a time; a grey ground, a red box "Near", a green
# sphere "Mid", a blue box "Far", a yellow cube "Spinner" turned by Spin and a white
# sphere "Sun" far behind them, in colours lit by their shader.

PLAYER_SETTINGS = """  bool AndroidProfiler 0
  align
  int32 defaultScreenOrientation 1
  int32 targetDevice 2
  int32 targetGlesGraphics 1
  int32 targetIOSGraphics -1
  int32 targetResolution 0
  int32 accelerometerFrequency 60
  align
  string companyName "Morva"
  string productName "Morva"
  pptr defaultCursor 0 0
  float x 0
  float y 0
  int32 defaultScreenWidth 1024
  int32 defaultScreenHeight 768
  int32 defaultScreenWidthWeb 960
  int32 defaultScreenHeightWeb 600
  int32 m_RenderingPath 1
  int32 m_MobileRenderingPath 1
  int32 m_ActiveColorSpace 0
  bool m_MTRendering 1
  bool m_MobileMTRendering 0
  bool m_UseDX11 1
  bool m_Stereoscopic3D 0
  align
  int32 iosShowActivityIndicatorOnLoading -1
  int32 androidShowActivityIndicatorOnLoading -1
  int32 displayResolutionDialog 1
  bool allowedAutorotateToPortrait 1
  bool allowedAutorotateToPortraitUpsideDown 1
  bool allowedAutorotateToLandscapeRight 1
  bool allowedAutorotateToLandscapeLeft 1
  bool useOSAutorotation 1
  bool use32BitDisplayBuffer 1
  bool use24BitDepthBuffer 1
  align
  bool defaultIsFullScreen 1
  bool defaultIsNativeResolution 1
  bool runInBackground 0
  bool captureSingleScreen 0
  bool overrideIPodMusic 0
  bool prepareIOSForRecording 0
  bool enableHWStatistics 1
  bool usePlayerLog 1
  bool stripPhysics 0
  bool forceSingleInstance 0
  bool resizableWindow 0
  bool m_ReservedFlag 0
  bool gpuSkinning 0
  bool xboxPIXTextureCapture 0
  bool xboxEnableAvatar 0
  bool xboxEnableKinect 0
  bool xboxEnableKinectAutoTracking 0
  bool xboxEnableFitness 0
  bool visibleInBackground 0
  align
  int32 macFullscreenMode 2
  int32 d3d9FullscreenMode 1
  bool d3d11ForceExclusiveMode 0
  align
  uint32 xboxSpeechDB 0
  bool xboxEnableHeadOrientation 0
  bool xboxEnableGuest 0
  align
  int32 videoMemoryForVertexBuffers 0
  bool aspect4x3 1
  bool aspect5x4 1
  bool aspect16x10 1
  bool aspect16x9 1
  bool aspectOthers 1
  align
  string iPhoneBundleIdentifier "com.Morva.Morva"
  bool metroEnableIndependentInputSource 0
  bool metroEnableLowLatencyPresentationAPI 0
  align
"""

QUALITY_SETTINGS = """  int32 m_CurrentQuality 3
  int32 m_QualitySettings 6
  string name "Fastest"
  int32 pixelLightCount 0
  int32 shadows 0
  int32 shadowResolution 0
  int32 shadowProjection 1
  int32 shadowCascades 1
  float shadowDistance 15
  int32 blendWeights 1
  int32 textureQuality 1
  int32 anisotropicTextures 0
  int32 antiAliasing 0
  bool softParticles 0
  bool softVegetation 0
  align
  int32 vSyncCount 0
  float lodBias 0.3
  int32 maximumLODLevel 0
  int32 particleRaycastBudget 4
  string name "Fast"
  int32 pixelLightCount 0
  int32 shadows 0
  int32 shadowResolution 0
  int32 shadowProjection 1
  int32 shadowCascades 1
  float shadowDistance 20
  int32 blendWeights 2
  int32 textureQuality 0
  int32 anisotropicTextures 0
  int32 antiAliasing 0
  bool softParticles 0
  bool softVegetation 0
  align
  int32 vSyncCount 0
  float lodBias 0.4
  int32 maximumLODLevel 0
  int32 particleRaycastBudget 16
  string name "Simple"
  int32 pixelLightCount 1
  int32 shadows 1
  int32 shadowResolution 0
  int32 shadowProjection 1
  int32 shadowCascades 1
  float shadowDistance 20
  int32 blendWeights 2
  int32 textureQuality 0
  int32 anisotropicTextures 1
  int32 antiAliasing 0
  bool softParticles 0
  bool softVegetation 0
  align
  int32 vSyncCount 0
  float lodBias 0.7
  int32 maximumLODLevel 0
  int32 particleRaycastBudget 64
  string name "Good"
  int32 pixelLightCount 2
  int32 shadows 2
  int32 shadowResolution 1
  int32 shadowProjection 1
  int32 shadowCascades 2
  float shadowDistance 40
  int32 blendWeights 2
  int32 textureQuality 0
  int32 anisotropicTextures 1
  int32 antiAliasing 0
  bool softParticles 0
  bool softVegetation 1
  align
  int32 vSyncCount 1
  float lodBias 1
  int32 maximumLODLevel 0
  int32 particleRaycastBudget 256
  string name "Beautiful"
  int32 pixelLightCount 3
  int32 shadows 2
  int32 shadowResolution 2
  int32 shadowProjection 1
  int32 shadowCascades 2
  float shadowDistance 70
  int32 blendWeights 4
  int32 textureQuality 0
  int32 anisotropicTextures 2
  int32 antiAliasing 2
  bool softParticles 1
  bool softVegetation 1
  align
  int32 vSyncCount 1
  float lodBias 1.5
  int32 maximumLODLevel 0
  int32 particleRaycastBudget 1024
  string name "Fantastic"
  int32 pixelLightCount 4
  int32 shadows 2
  int32 shadowResolution 2
  int32 shadowProjection 1
  int32 shadowCascades 4
  float shadowDistance 150
  int32 blendWeights 4
  int32 textureQuality 0
  int32 anisotropicTextures 2
  int32 antiAliasing 2
  bool softParticles 1
  bool softVegetation 1
  align
  int32 vSyncCount 1
  float lodBias 2
  int32 maximumLODLevel 0
  int32 particleRaycastBudget 4096
  int32 m_StrippedMaximumLODLevel 0
"""

PHYSICS_MANAGER = """  vector3 m_Gravity 0 -9.81 0
  pptr m_DefaultMaterial 0 0
  float m_BounceThreshold 2
  float m_SleepVelocity 0.15
  float m_SleepAngularVelocity 0.14
  float m_MaxAngularVelocity 7
  float m_MinPenetrationForPenalty 0.01
  int32 m_SolverIterationCount 6
  bool m_RaycastsHitTriggers 1
  align
"""

BUILD_SETTINGS = """  int32 levels 1
  string data "Assets/Scenes/Effects.scene"
  bool m_ReservedFlag0 0
  bool m_ReservedFlag1 0
  bool m_ReservedSwitch0 0
  bool m_ReservedSwitch1 0
  bool m_ReservedSwitch2 0
  bool m_ReservedSwitch3 0
  bool m_ReservedSwitch4 0
  bool m_ReservedSwitch5 0
  bool m_ReservedSwitch6 0
  bool m_ReservedSwitch7 0
  bool m_ReservedFlag2 0
  bool enableDynamicBatching 1
  bool isDebugBuild 0
  bool usesOnMouseEvents 1
  bool hasOculusPlugin 0
  align
  string m_Version "4.6.4p4"
  string m_ReservedText ""
  int32 runtimeClassHashes 0
"""

PHYSICS2D_SETTINGS = """  float x 0
  float y -9.81
  pptr m_DefaultMaterial 0 0
  int32 m_VelocityIterations 8
  int32 m_PositionIterations 3
  float m_VelocityThreshold 1
  float m_MaxLinearCorrection 0.2
  float m_MaxAngularCorrection 8
  float m_MaxTranslationSpeed 100
  float m_MaxRotationSpeed 360
  float m_MinPenetrationForPenalty 0.01
  float m_BaumgarteScale 0.2
  float m_BaumgarteTimeOfImpactScale 0.75
  float m_TimeToSleep 0.5
  float m_LinearSleepTolerance 0.01
  float m_AngularSleepTolerance 2
  bool m_RaycastsHitTriggers 1
  bool m_RaycastsStartInColliders 1
  bool m_ChangeStopsCallbacks 0
  align
"""

LIT_SHADER = '''Shader "Demo/Lit Color" {
    Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "normal" Normal
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
out highp vec3 normal;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    normal = (glstate_matrix_invtrans_modelview0 * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
in highp vec3 normal;
out mediump vec4 _glesFragColor;
void main() {
    highp float lit = max(dot(normalize(normal), normalize(vec3(0.4, 0.7, 0.6))), 0.0);
    _glesFragColor = vec4(_Color.rgb * (0.35 + 0.65 * lit), 1.0);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
'''


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def hex_bytes(pixels):
    return "".join("%02x%02x%02x%02x" % p for p in pixels)


class Bundle:
    def __init__(self):
        self.lines = []

    def add(self, text):
        self.lines.append(text.rstrip("\n"))

    def object(self, pid, cls, rows):
        self.add("object %d %s" % (pid, cls))
        for r in rows:
            self.add("  " + r)

    def text(self):
        return "\n".join(self.lines) + "\n"


def field_rows(fields):
    """Rows of a script's serialized fields: (kind, name, value) in declaration order."""
    rows = []
    for kind, name, value in fields:
        if kind == "float":
            rows.append("float %s %s" % (name, value))
        elif kind == "int":
            rows.append("int32 %s %d" % (name, value))
        elif kind == "bool":
            rows += ["bool %s %d" % (name, 1 if value else 0), "align"]
        elif kind == "color":
            rows.append("color %s %s" % (name, " ".join(str(v) for v in value)))
        elif kind == "vector2":
            rows += ["float x %s" % value[0], "float y %s" % value[1]]
        elif kind == "vector3":
            rows.append("vector3 %s %s" % (name, " ".join(str(v) for v in value)))
        elif kind == "pptr":
            file_id, path_id = value if isinstance(value, tuple) else (0, value)
            rows.append("pptr %s %d %d" % (name, file_id, path_id))
        elif kind == "string":
            rows.append('string %s "%s"' % (name, value))
        elif kind == "layermask":
            rows.append("uint32 m_Bits %d" % value)
        elif kind == "curve":
            # Keys of (time, value, in slope, out slope), clamped before and after.
            rows.append("int32 m_Curve %d" % len(value))
            for key in value:
                rows += ["float time %s" % key[0], "float value %s" % key[1], "float inSlope %s" % key[2],
                         "float outSlope %s" % key[3]]
            rows += ["int32 m_PreInfinity 2", "int32 m_PostInfinity 2"]
        elif kind == "pptrs":
            rows.append("int32 %s %d" % (name, len(value)))
            rows += ["pptr data 0 %d" % v for v in value]
        else:
            raise ValueError(kind)
    return rows


# Scripts: (path id, class, assembly).
SCRIPTS = {}
# Shader objects by the file they are read from.
SHADER_IDS = {}
# The effect shaders every effect refers to, with the order the showcase turns them on.
BLUE = (0.1, 0.2, 0.9)
YELLOW = (0.95, 0.85, 0.1)


def texture_rows(name, width, height, pixels, wrap, filter_mode):
    size = width * height * 4
    return ['string m_Name "%s"' % name, "int32 m_Width %d" % width, "int32 m_Height %d" % height,
            "int32 m_CompleteImageSize %d" % size, "int32 m_TextureFormat 4", "bool m_MipMap 0",
            "bool m_IsReadable 1", "bool m_ReadAllowed 1", "align", "int32 m_ImageCount 1",
            "int32 m_TextureDimension 2", "int32 m_FilterMode %d" % filter_mode, "int32 m_Aniso 1",
            "float m_MipBias 0", "int32 m_WrapMode %d" % wrap, "int32 m_LightmapFormat 0", "int32 m_ColorSpace 0",
            "uint32 size %d" % size, "bytes data " + hex_bytes(pixels), "align"]


def generated_textures():
    """The showcase's textures, made from a fixed seed so every build writes the same."""
    import random
    rng = random.Random(2027)
    ramp = []
    for i in range(256):
        t = i / 255.0
        ramp.append(tuple(int(round(255 * (BLUE[c] + (YELLOW[c] - BLUE[c]) * t))) for c in range(3)) + (255,))
    grey = [(i, i, i, 255) for i in range(256)]
    vectors = []
    for _ in range(64 * 64):
        import math
        a = rng.random() * 2 * math.pi
        vectors.append((int(127.5 + 127 * math.cos(a)), int(127.5 + 127 * math.sin(a)), rng.randrange(256), 255))
    grain = []
    for _ in range(64 * 64):
        g = max(0, min(255, int(rng.gauss(128, 40))))
        grain.append((g, g, g, 255))
    lines = {rng.randrange(64): rng.choice((255, 20)) for _ in range(5)}
    scratch = []
    for y in range(64):
        for x in range(64):
            v = lines.get(x, 128)
            scratch.append((v, v, v, 255))
    # A soft round sprite for the bokeh: white, fading out towards its rim.
    disc = []
    for y in range(32):
        for x in range(32):
            import math
            r = math.hypot(x - 15.5, y - 15.5) / 15.5
            v = int(round(255 * max(0.0, min(1.0, (1.0 - r) * 4.0))))
            disc.append((v, v, v, v))
    # Lookup strips of N slices of N x N side by side: 15 rows (refused, a wrong height)
    # and 16 rows with the channels rotated (red into green, green into blue, blue into
    # red): texel (k N + i, N - 1 - j) holds (k, i, j) / (N - 1).
    def strip(rows):
        n = 16
        out = [(0, 0, 0, 255)] * (256 * rows)
        for y in range(rows):
            j = n - 1 - y
            for x in range(256):
                k, i = x // n, x % n
                out[y * 256 + x] = (round(255 * k / 15), round(255 * i / 15), round(255 * max(j, 0) / 15), 255)
        return out
    # A checker of 8-texel squares, light and mid grey, for the screen overlay.
    checker = [(230, 230, 230, 255) if ((x // 8) + (y // 8)) % 2 == 0 else (110, 110, 110, 255)
               for y in range(64) for x in range(64)]
    # Plain noise for the obscurance's taps.
    noise = [(rng.randrange(256), rng.randrange(256), rng.randrange(256), 255) for _ in range(64 * 64)]
    # The generated ones are appended after the older ones so their ids stay.
    return [("RampBlueYellow", 256, 1, ramp, 1, 1), ("RampGrey", 256, 1, grey, 1, 1),
            ("RandomVectors", 64, 64, vectors, 0, 0), ("Grain", 64, 64, grain, 0, 1),
            ("Scratches", 64, 64, scratch, 0, 1), ("BokehDisc", 32, 32, disc, 1, 1),
            ("Noise64", 64, 64, noise, 0, 0), ("Checker64", 64, 64, checker, 0, 0),
            ("LutStrip15", 256, 15, strip(15), 1, 1), ("LutStrip16", 256, 16, strip(16), 1, 1)]


def layer_rows():
    rows = ["int32 tags 0"]
    rows += ['string m_BuiltinLayer%d ""' % i for i in range(8)]
    rows += ['string m_UserLayer%d ""' % i for i in range(8, 32)]
    rows.append("int32 m_SortingLayers 0")
    return rows


def collision_matrix():
    return ["int32 m_LayerCollisionMatrix 32"] + ["uint32 data 4294967295"] * 32


def nav_layers():
    named = [("Default", 1, 2), ("Not Walkable", 1, 0), ("Jump", 2, 2)]
    rows = []
    for i in range(32):
        name, cost, edit = named[i] if i < len(named) else ("", 1, 3)
        rows += ['string name "%s"' % name, "float cost %s" % cost, "int32 editType %d" % edit]
    return rows


def look_rotation(eye, target):
    """The quaternion turning +z towards target from eye, with +y up (no roll)."""
    import math
    dx, dy, dz = (target[i] - eye[i] for i in range(3))
    yaw = math.atan2(dx, dz)
    pitch = -math.atan2(dy, math.hypot(dx, dz))
    cy, sy = math.cos(yaw / 2), math.sin(yaw / 2)
    cp, sp = math.cos(pitch / 2), math.sin(pitch / 2)
    # yaw about y, then pitch about x.
    return (cy * sp, sy * cp, -sy * sp, cy * cp)


def effect_bundle():
    b = Bundle()
    b.add("# The effects bundle, written by effects_layout.py (do not edit): two cameras at")
    b.add("# (0, 2, -8) looking at (0, 1, 4) in a 480 x 240 view, \"Plain\" on the left half and")
    b.add("# \"Effects\" on the right half with every camera effect (all disabled) and the showcase")
    b.add("# that turns them on one at a time; a grey ground, a red box, a green sphere, a blue")
    b.add("# box far off, a yellow spinning cube and a white sun sphere far behind them.")
    b.add("version 9")
    b.add('engine "4.6.4p4"')
    b.add("# The engine's built-in resource file (file 1): the meshes.")
    b.add('external "library/vanta default resources"')
    b.object(1, "PlayerSettings", PLAYER_SETTINGS.splitlines())
    b.object(2, "InputManager", ["int32 m_Axes 0"])
    b.object(3, "TagManager", layer_rows())
    b.object(4, "AudioManager", ["float m_Volume 1", "float Rolloff_Scale 1", "float m_SpeedOfSound 347",
                                 "float Doppler_Factor 1", "int32 Default_Speaker_Mode 2", "int32 m_DSPBufferSize 0",
                                 "bool m_DisableAudio 0", "align"])
    b.object(5, "ScriptMapper", ["int32 m_Shaders 0"])

    script_list = [("EffectShowcase", "Morva.dll"), ("Spin", "MorvaKits.dll"), ("LutShowcase", "Morva.dll")] + \
        [(name, "VantaEngine.StandardAssets.dll") for name, _ in EFFECTS]
    for i, (name, assembly) in enumerate(script_list):
        SCRIPTS[name] = 120 + i
    b.object(6, "RiziManager", ["int32 m_Scripts %d" % len(script_list)] +
             ["pptr data 0 %d" % SCRIPTS[n] for n, _ in script_list] +
             ["int32 m_AssemblyNames 4", 'string data "VantaEngine.dll"',
              'string data "VantaEngine.StandardAssets.dll"', 'string data "MorvaKits.dll"', 'string data "Morva.dll"'])
    b.object(7, "GraphicsSettings", ["int32 m_AlwaysIncludedShaders 0"])
    b.object(8, "TimeManager", ["float m_FixedTimestep 0.02", "float m_MaximumAllowedTimestep 0.3333333",
                                "float m_TimeScale 1"])
    b.object(9, "DelayedCallManager", [])
    b.object(10, "PhysicsManager", PHYSICS_MANAGER.splitlines() + collision_matrix())
    b.object(11, "BuildSettings", BUILD_SETTINGS.splitlines())
    b.object(12, "QualitySettings", QUALITY_SETTINGS.splitlines())
    b.object(13, "ResourceManager", ["int32 m_Container 0", "int32 m_DependentAssets 0"])
    b.object(14, "NetworkManager", ["int32 m_DebugLevel 0", "float m_Sendrate 15", "int32 m_AssetToPrefab 0"])
    b.object(15, "MasterServerInterface", [])
    b.object(16, "NavMeshLayers", nav_layers())
    b.object(17, "Physics2DSettings", PHYSICS2D_SETTINGS.splitlines() + collision_matrix())

    b.add("# The scripts: the showcase, the spinner and the camera effects.")
    for name, assembly in script_list:
        b.object(SCRIPTS[name], "RiziScript", ['string m_Name "%s"' % name, 'string m_Script ""',
                                              'string m_PathName "Assets/Effects/%s.cs"' % name,
                                              "int32 m_ExecutionOrder 0", "uint32 m_PropertiesHash 0",
                                              'string m_ClassName "%s"' % name, 'string m_Namespace ""',
                                              'string m_AssemblyName "%s"' % assembly, "bool m_IsEditorScript 0",
                                              "align"])

    b.add("# The effect shaders, read from shaders/, and the scene's lit colour shader.")
    files = sorted(SHADERS)
    # Ids 400 ... 449, then 600 on (450 on are the lit shader and the materials).
    for i, file in enumerate(files):
        SHADER_IDS[file] = 400 + i if i < 50 else 600 + i - 50
        b.object(SHADER_IDS[file], "Shader", ['string m_Name "%s"' % file, "string m_Script " + quoted(SHADERS[file]()),
                                     'string m_PathName ""', "int32 m_Dependencies 0", "bool m_ShaderIsBaked 0",
                                     "align"])
    b.object(450, "Shader", ['string m_Name "Demo-LitColor.shader"', "string m_Script " + quoted(LIT_SHADER),
                             'string m_PathName ""', "int32 m_Dependencies 0", "bool m_ShaderIsBaked 0", "align"])
    colours = {"Ground": (0.5, 0.5, 0.5), "Red": (0.9, 0.15, 0.1), "Green": (0.15, 0.8, 0.2),
               "Blue": (0.15, 0.25, 0.95), "Yellow": (1, 0.9, 0.15), "White": (1, 1, 1)}
    material_ids = {}
    for i, (name, rgb) in enumerate(colours.items()):
        material_ids[name] = 460 + i
        b.object(460 + i, "Material", ['string m_Name "%s"' % name, "pptr m_Shader 0 450", "int32 m_ShaderKeywords 0",
                                       "int32 m_CustomRenderQueue -1", "int32 m_TexEnvs 0", "int32 m_Floats 0",
                                       "int32 m_Colors 1", 'string first "_Color"',
                                       "color second %s %s %s 1" % rgb])
    b.add("# The effects' textures: a blue-to-yellow and a grey ramp, random vectors, grain, scratches.")
    texture_ids = {}
    for i, (name, w, h, pixels, wrap, filt) in enumerate(generated_textures()):
        texture_ids[name] = 500 + i
        b.object(500 + i, "Texture2D", texture_rows(name, w, h, pixels, wrap, filt))

    def shape(pid, name, mesh, material, position, scale, extra=()):
        components = [(4, pid + 1), (33, pid + 2), (23, pid + 3)] + [(114, c) for c in extra]
        b.object(pid, "GameObject", ["int32 m_Component %d" % len(components)] +
                 sum((["int32 first %d" % k, "pptr second 0 %d" % c] for k, c in components), []) +
                 ["uint32 m_Layer 0", 'string m_Name "%s"' % name, "uint16 m_Tag 0", "bool m_IsActive 1"])
        b.object(pid + 1, "Transform", ["pptr m_GameObject 0 %d" % pid, "quaternion m_LocalRotation 0 0 0 1",
                                        "vector3 m_LocalPosition %s %s %s" % position,
                                        "vector3 m_LocalScale %s %s %s" % scale, "int32 m_Children 0",
                                        "pptr m_Father 0 0"])
        b.object(pid + 2, "MeshFilter", ["pptr m_GameObject 0 %d" % pid, "pptr m_Mesh 1 %d" % mesh])
        b.object(pid + 3, "MeshRenderer", ["pptr m_GameObject 0 %d" % pid, "bool m_Enabled 1", "bool m_CastShadows 0",
                                           "bool m_ReceiveShadows 0", "uint8 m_LightmapIndex 255", "float x 1",
                                           "float y 1", "float z 0", "float w 0", "int32 m_Materials 1",
                                           "pptr data 0 %d" % material_ids[material], "int32 m_SubsetIndices 0",
                                           "pptr m_StaticBatchRoot 0 0", "bool m_UseLightProbes 0", "align",
                                           "pptr m_LightProbeAnchor 0 0", "align", "uint32 m_SortingLayerID 0",
                                           "int16 m_SortingOrder 0", "align"])

    sphere, cube, plane = 10200, 10202, 10204
    b.add("# The scene: ground, Near, Mid, Far, the spinner and the sun.")
    shape(300, "Ground", plane, "Ground", (0, 0, 10), (4, 1, 4))
    shape(310, "Near", cube, "Red", (-1.5, 0.5, -2), (1, 1, 1))
    shape(320, "Mid", sphere, "Green", (1, 1, 4), (2, 2, 2))
    shape(330, "Far", cube, "Blue", (-2, 1, 14), (2, 2, 2))
    shape(340, "Spinner", cube, "Yellow", (2.5, 2.2, 0), (1.2, 1.2, 1.2), extra=[344])
    b.object(344, "RiziBehaviour", ["pptr m_GameObject 0 340", "uint8 m_Enabled 1", "align",
                                    "pptr m_Script 0 %d" % SCRIPTS["Spin"], 'string m_Name ""',
                                    "vector3 rotationsPerSecond 0.1 0.5 0.2"])
    shape(350, "Sun", sphere, "White", (4, 6, 30), (3, 3, 3))

    eye, target = (0, 2, -8), (0, 1, 4)
    rotation = look_rotation(eye, target)

    def camera(pid, name, x, depth, behaviours):
        components = [(4, pid + 1), (20, pid + 2)] + [(114, c) for c in behaviours]
        b.object(pid, "GameObject", ["int32 m_Component %d" % len(components)] +
                 sum((["int32 first %d" % k, "pptr second 0 %d" % c] for k, c in components), []) +
                 ["uint32 m_Layer 0", 'string m_Name "%s"' % name, "uint16 m_Tag 0", "bool m_IsActive 1"])
        b.object(pid + 1, "Transform", ["pptr m_GameObject 0 %d" % pid,
                                        "quaternion m_LocalRotation %.7f %.7f %.7f %.7f" % rotation,
                                        "vector3 m_LocalPosition %s %s %s" % eye, "vector3 m_LocalScale 1 1 1",
                                        "int32 m_Children 0", "pptr m_Father 0 0"])
        b.object(pid + 2, "Camera", ["pptr m_GameObject 0 %d" % pid, "uint8 m_Enabled 1", "align",
                                     "uint32 m_ClearFlags 2", "float r 0.05", "float g 0.07", "float b 0.25",
                                     "float a 1", "float x %s" % x, "float y 0", "float width 0.5", "float height 1",
                                     "float near 0.3", "float far 100", "float fieldOfView 60",
                                     "bool orthographic 0", "align", "float orthographicSize 5",
                                     "float m_Depth %s" % depth, "uint32 m_Bits 4294967295",
                                     "int32 m_RenderingPath -1", "pptr m_TargetTexture 0 0",
                                     "uint32 m_TargetDisplay 0", "bool m_HDR 0", "bool m_OcclusionCulling 0",
                                     "align", "float m_StereoConvergence 10", "float m_StereoSeparation 0.022"])

    b.add("# The plain camera on the left half.")
    camera(200, "Plain", 0, 0, [])
    b.add("# The effect camera on the right half: every effect, disabled, then the showcase.")
    refs = {"sun": 351, "ramp": texture_ids["RampBlueYellow"], "grey": texture_ids["RampGrey"],
            "random": texture_ids["RandomVectors"], "grain": texture_ids["Grain"],
            "scratch": texture_ids["Scratches"], "disc": texture_ids["BokehDisc"], "mid": 321,
            "noise": texture_ids["Noise64"], "checker": texture_ids["Checker64"]}
    effect_ids = [230 + i for i in range(len(EFFECTS))]
    camera(210, "Effects", 0.5, 1, effect_ids + [229, 228])
    for pid, (name, fields) in zip(effect_ids, EFFECTS):
        rows = []
        for kind, fname, value in fields(refs):
            if kind == "shader":
                kind, value = "pptr", SHADER_IDS[value] if value else 0
            rows.append((kind, fname, value))
        b.object(pid, "RiziBehaviour", ["pptr m_GameObject 0 210", "uint8 m_Enabled 0", "align",
                                        "pptr m_Script 0 %d" % SCRIPTS[name], 'string m_Name ""'] + field_rows(rows))
    b.object(229, "RiziBehaviour", ["pptr m_GameObject 0 210", "uint8 m_Enabled 1", "align",
                                    "pptr m_Script 0 %d" % SCRIPTS["EffectShowcase"], 'string m_Name ""'] +
             field_rows([("pptrs", "effects", effect_ids)]))
    lut = effect_ids[[name for name, _ in EFFECTS].index("ColorCorrectionLut")]
    b.object(228, "RiziBehaviour", ["pptr m_GameObject 0 210", "uint8 m_Enabled 1", "align",
                                    "pptr m_Script 0 %d" % SCRIPTS["LutShowcase"], 'string m_Name ""'] +
             field_rows([("pptr", "lut", lut), ("pptr", "strip15", texture_ids["LutStrip15"]),
                         ("pptr", "strip16", texture_ids["LutStrip16"])]))
    return b.text()


def colour(r, g, b, a):
    return (r, g, b, a)


# Curves as (time, value, in slope, out slope) keys: straight, and red dimmed to 0.4.
STRAIGHT = ((0, 0, 1, 1), (1, 1, 1, 1))
DIM_RED = ((0, 0, 0.4, 0.4), (1, 0.4, 0.4, 0.4))

# The effects the showcase turns on, in its order, each with its serialized fields.
EFFECTS = [
    ("Blur", lambda r: [("int", "downsample", 1), ("float", "blurSize", 3), ("int", "blurIterations", 2),
                        ("int", "blurType", 0), ("shader", "blurShader", "FastBlur.shader")]),
    ("FastBloom", lambda r: [("float", "threshhold", 0.25), ("float", "intensity", 0.75), ("float", "blurSize", 1),
                             ("int", "resolution", 0), ("int", "blurIterations", 1), ("int", "blurType", 0),
                             ("shader", "fastBloomShader", "FastBloom.shader")]),
    ("Bloom", lambda r: [("int", "tweakMode", 0), ("int", "screenBlendMode", 1), ("int", "hdr", 0),
                         ("float", "sepBlurSpread", 2.5), ("int", "quality", 1), ("float", "bloomIntensity", 1.5),
                         ("float", "bloomThreshhold", 0.35), ("color", "bloomThreshholdColor", (1, 1, 1, 1)),
                         ("int", "bloomBlurIterations", 2), ("int", "hollywoodFlareBlurIterations", 2),
                         ("float", "flareRotation", 0), ("int", "lensflareMode", 1),
                         ("float", "hollyStretchWidth", 2.5), ("float", "lensflareIntensity", 0),
                         ("float", "lensflareThreshhold", 0.3), ("float", "lensFlareSaturation", 0.75),
                         ("color", "flareColorA", (0.4, 0.4, 0.8, 0.75)),
                         ("color", "flareColorB", (0.4, 0.8, 0.8, 0.75)),
                         ("color", "flareColorC", (0.8, 0.4, 0.8, 0.75)),
                         ("color", "flareColorD", (0.8, 0.4, 0, 0.75)), ("float", "blurWidth", 1),
                         ("pptr", "lensFlareVignetteMask", 0), ("shader", "lensFlareShader", "LensFlareCreate.shader"),
                         ("shader", "screenBlendShader", "BlendForBloom.shader"),
                         ("shader", "blurAndFlaresShader", "MultipassHollywoodFlares.shader"),
                         ("shader", "brightPassFilterShader", "BrightPassFilter2.shader")]),
    ("BloomAndLensFlares", lambda r: [
        ("int", "tweakMode", 0), ("int", "screenBlendMode", 1), ("int", "hdr", 0), ("float", "sepBlurSpread", 1.5),
        ("float", "useSrcAlphaAsMask", 0.5), ("float", "bloomIntensity", 1), ("float", "bloomThreshhold", 0.5),
        ("int", "bloomBlurIterations", 2), ("bool", "lensflares", True), ("int", "hollywoodFlareBlurIterations", 2),
        ("int", "lensflareMode", 1), ("float", "hollyStretchWidth", 3.5), ("float", "lensflareIntensity", 1),
        ("float", "lensflareThreshhold", 0.3), ("color", "flareColorA", (0.4, 0.4, 0.8, 0.75)),
        ("color", "flareColorB", (0.4, 0.8, 0.8, 0.75)), ("color", "flareColorC", (0.8, 0.4, 0.8, 0.75)),
        ("color", "flareColorD", (0.8, 0.4, 0, 0.75)), ("float", "blurWidth", 1), ("pptr", "lensFlareVignetteMask", 0),
        ("shader", "lensFlareShader", "LensFlareCreate.shader"), ("shader", "vignetteShader", "Vignetting.shader"),
        ("shader", "separableBlurShader", "SeparableBlurPlus.shader"),
        ("shader", "addBrightStuffOneOneShader", "BlendOneOne.shader"),
        ("shader", "screenBlendShader", "BlendForBloom.shader"),
        ("shader", "hollywoodFlaresShader", "HollywoodFlares.shader"),
        ("shader", "brightPassFilterShader", "BrightPassFilterForBloom.shader")]),
    ("TiltShiftHdr", lambda r: [("int", "mode", 0), ("int", "quality", 2), ("float", "blurArea", 0.15),
                                ("float", "maxBlurSize", 10), ("int", "downsample", 0),
                                ("shader", "tiltShiftShader", "TiltShift.shader")]),
    ("SunShafts", lambda r: [("int", "resolution", 1), ("int", "screenBlendMode", 0), ("pptr", "sunTransform", r["sun"]),
                             ("int", "radialBlurIterations", 2), ("color", "sunColor", (1, 1, 1, 1)),
                             ("float", "sunShaftBlurRadius", 2.5), ("float", "sunShaftIntensity", 1.15),
                             ("float", "useSkyBoxAlpha", 0.75), ("float", "maxRadius", 0.75),
                             ("bool", "useDepthTexture", True),
                             ("shader", "sunShaftsShader", "SunShaftsComposite.shader"),
                             ("shader", "simpleClearShader", "SimpleClear.shader")]),
    ("ColorCorrectionEffect", lambda r: [("shader", "shader", "ColorCorrectionEffect.shader"),
                                         ("pptr", "textureRamp", r["ramp"])]),
    ("GrayscaleEffect", lambda r: [("shader", "shader", "GrayscaleEffect.shader"), ("pptr", "textureRamp", r["grey"]),
                                   ("float", "rampOffset", 0)]),
    ("SepiaToneEffect", lambda r: [("shader", "shader", "SepiaToneEffect.shader")]),
    ("TwirlEffect", lambda r: [("shader", "shader", "TwirlEffect.shader"), ("vector2", "radius", (0.3, 0.3)),
                               ("float", "angle", 50), ("vector2", "center", (0.5, 0.5))]),
    ("VortexEffect", lambda r: [("shader", "shader", "VortexEffect.shader"), ("vector2", "radius", (0.4, 0.4)),
                                ("float", "angle", 50), ("vector2", "center", (0.5, 0.5))]),
    ("BlurEffect", lambda r: [("int", "iterations", 3), ("float", "blurSpread", 0.6),
                              ("shader", "blurShader", "BlurEffectConeTap.shader")]),
    ("GlowEffect", lambda r: [("float", "glowIntensity", 1.5), ("int", "blurIterations", 3), ("float", "blurSpread", 0.7),
                              ("color", "glowTint", (1, 1, 1, 0)), ("shader", "compositeShader", "GlowCompose.shader"),
                              ("shader", "blurShader", "GlowConeTap.shader"),
                              ("shader", "downsampleShader", "GlowDownsample.shader")]),
    ("SSAOEffect", lambda r: [("float", "m_Radius", 1), ("int", "m_SampleCount", 2),
                              ("float", "m_OcclusionIntensity", 3), ("int", "m_Blur", 2), ("int", "m_Downsampling", 2),
                              ("float", "m_OcclusionAttenuation", 1), ("float", "m_MinZ", 0.01),
                              ("shader", "m_SSAOShader", "SSAO.shader"), ("pptr", "m_RandomTexture", r["random"])]),
    ("ContrastStretchEffect", lambda r: [("float", "adaptationSpeed", 0.02), ("float", "limitMinimum", 0.2),
                                         ("float", "limitMaximum", 0.6),
                                         ("shader", "shaderLum", "ContrastStretchLuminance.shader"),
                                         ("shader", "shaderReduce", "ContrastStretchReduction.shader"),
                                         ("shader", "shaderAdapt", "ContrastStretchAdaptation.shader"),
                                         ("shader", "shaderApply", "ContrastStretchApply.shader")]),
    ("MotionBlur", lambda r: [("shader", "shader", "MotionBlur.shader"), ("float", "blurAmount", 0.8),
                              ("bool", "extraBlur", False)]),
    ("NoiseEffect", lambda r: [("bool", "monochrome", True), ("float", "grainIntensityMin", 0.1),
                               ("float", "grainIntensityMax", 0.2), ("float", "grainSize", 2),
                               ("float", "scratchIntensityMin", 0.05), ("float", "scratchIntensityMax", 0.25),
                               ("float", "scratchFPS", 10), ("float", "scratchJitter", 0.01),
                               ("pptr", "grainTexture", r["grain"]), ("pptr", "scratchTexture", r["scratch"]),
                               ("shader", "shaderRGB", "NoiseEffectRGB.shader"),
                               ("shader", "shaderYUV", "NoiseEffectYUV.shader")]),
    ("DepthOfField34", lambda r: [("int", "quality", 2), ("int", "resolution", 4), ("bool", "simpleTweakMode", True),
                                  ("float", "focalPoint", 1), ("float", "smoothness", 0.5),
                                  ("float", "focalZDistance", 0), ("float", "focalZStartCurve", 1),
                                  ("float", "focalZEndCurve", 1), ("pptr", "objectFocus", r["mid"]),
                                  ("float", "focalSize", 0), ("int", "bluriness", 2), ("float", "maxBlurSpread", 1.75),
                                  ("float", "foregroundBlurExtrude", 1.15),
                                  ("shader", "dofBlurShader", "SeparableWeightedBlurDof34.shader"),
                                  ("shader", "dofShader", "DepthOfField34.shader"), ("bool", "visualize", False),
                                  ("int", "bokehDestination", 1), ("bool", "bokeh", True),
                                  ("bool", "bokehSupport", True), ("shader", "bokehShader", "Bokeh34.shader"),
                                  ("pptr", "bokehTexture", r["disc"]), ("float", "bokehScale", 2.4),
                                  ("float", "bokehIntensity", 0.15), ("float", "bokehThreshholdContrast", 0.1),
                                  ("float", "bokehThreshholdLuminance", 0.55), ("int", "bokehDownsample", 1)]),
    ("DepthOfFieldScatter", lambda r: [("bool", "visualizeFocus", False), ("float", "focalLength", 10),
                                       ("float", "focalSize", 0.05), ("float", "aperture", 11.5),
                                       ("pptr", "focalTransform", r["mid"]), ("float", "maxBlurSize", 2),
                                       ("bool", "highResolution", False), ("int", "blurType", 0),
                                       ("int", "blurSampleCount", 2), ("bool", "nearBlur", True),
                                       ("float", "foregroundOverlap", 1),
                                       ("shader", "dofHdrShader", "DepthOfFieldHdr.shader"),
                                       ("shader", "dx11BokehShader", "DX11Dof.shader"),
                                       ("float", "dx11BokehThreshhold", 0.5), ("float", "dx11SpawnHeuristic", 0.0875),
                                       ("pptr", "dx11BokehTexture", r["disc"]), ("float", "dx11BokehScale", 1.2),
                                       ("float", "dx11BokehIntensity", 2.5)]),
    ("CameraMotionBlur", lambda r: [("int", "filterType", 2), ("bool", "preview", True),
                                    ("vector3", "previewScale", (1, 1, 1)), ("float", "movementScale", 0),
                                    ("float", "rotationScale", 1), ("float", "maxVelocity", 8),
                                    ("float", "minVelocity", 0.1), ("float", "velocityScale", 1.5),
                                    ("float", "softZDistance", 0.005), ("int", "velocityDownsample", 1),
                                    ("layermask", "excludeLayers", 0),
                                    ("shader", "shader", "CameraMotionBlur.shader"),
                                    ("shader", "dx11MotionBlurShader", None),
                                    ("shader", "replacementClear", "MotionBlurClear.shader"),
                                    ("pptr", "noiseTexture", r["noise"]), ("float", "jitter", 0.05),
                                    ("bool", "showVelocity", False), ("float", "showVelocityScale", 1)]),
    ("ContrastEnhance", lambda r: [("float", "intensity", 2), ("float", "threshhold", 0), ("float", "blurSpread", 1),
                                   ("shader", "separableBlurShader", "SeparableBlurPlus.shader"),
                                   ("shader", "contrastCompositeShader", "ContrastComposite.shader")]),
    ("Crease", lambda r: [("float", "intensity", 3), ("int", "softness", 1), ("float", "spread", 1),
                          ("shader", "blurShader", "SeparableBlurPlus.shader"),
                          ("shader", "depthFetchShader", "ConvertDepth.shader"),
                          ("shader", "creaseApplyShader", "CreaseApply.shader")]),
    ("AmbientObscurance", lambda r: [("float", "intensity", 2), ("float", "radius", 0.4), ("int", "blurIterations", 1),
                                     ("float", "blurFilterDistance", 1.25), ("int", "downsample", 0),
                                     ("pptr", "rand", r["noise"]),
                                     ("shader", "aoShader", "AmbientObscurance.shader")]),
    ("EdgeDetectEffectNormals", lambda r: [("int", "mode", 3), ("float", "sensitivityDepth", 1),
                                           ("float", "sensitivityNormals", 1), ("float", "lumThreshhold", 0.2),
                                           ("float", "edgeExp", 1), ("float", "sampleDist", 1),
                                           ("float", "edgesOnly", 0), ("color", "edgesOnlyBgColor", (1, 1, 1, 1)),
                                           ("shader", "edgeDetectShader", "EdgeDetectNormals.shader")]),
    ("GlobalFog", lambda r: [("int", "fogMode", 2), ("float", "startDistance", 2), ("float", "globalDensity", 6),
                             ("float", "heightScale", 100), ("float", "height", 0),
                             ("color", "globalFogColor", (0.5, 0.5, 0.5, 1)),
                             ("shader", "fogShader", "GlobalFog.shader")]),
    ("ColorCorrectionCurves", lambda r: [
        ("curve", "redChannel", DIM_RED), ("curve", "greenChannel", STRAIGHT), ("curve", "blueChannel", STRAIGHT),
        ("bool", "useDepthCorrection", False), ("curve", "zCurve", STRAIGHT), ("curve", "depthRedChannel", STRAIGHT),
        ("curve", "depthGreenChannel", STRAIGHT), ("curve", "depthBlueChannel", STRAIGHT),
        ("float", "saturation", 1), ("bool", "selectiveCc", False), ("color", "selectiveFromColor", (1, 1, 1, 1)),
        ("color", "selectiveToColor", (1, 1, 1, 1)), ("int", "mode", 0), ("bool", "updateTextures", True),
        ("shader", "colorCorrectionCurvesShader", "ColorCorrectionCurves.shader"),
        ("shader", "simpleColorCorrectionCurvesShader", "ColorCorrectionCurvesSimple.shader"),
        ("shader", "colorCorrectionSelectiveShader", "ColorCorrectionSelective.shader")]),
    ("ColorCorrectionLut", lambda r: [("shader", "shader", "ColorCorrection3DLut.shader"),
                                      ("pptr", "converted3DLut", 0), ("string", "basedOnTempTex", "")]),
    ("Tonemapping", lambda r: [("int", "type", 3), ("int", "adaptiveTextureSize", 256),
                               ("curve", "remapCurve", ((0, 0, 0.5, 0.5), (2, 1, 0.5, 0.5))),
                               ("float", "exposureAdjustment", 1.5), ("float", "middleGrey", 0.4),
                               ("float", "white", 2), ("float", "adaptionSpeed", 1.5),
                               ("shader", "tonemapper", "Tonemapper.shader"),
                               ("bool", "validRenderTextureFormat", True)]),
    ("NoiseAndGrain", lambda r: [("float", "intensityMultiplier", 1.5), ("float", "generalIntensity", 0.5),
                                 ("float", "blackIntensity", 1), ("float", "whiteIntensity", 1),
                                 ("float", "midGrey", 0.2), ("bool", "dx11Grain", False), ("float", "softness", 0),
                                 ("bool", "monochrome", False), ("vector3", "intensities", (1, 1, 1)),
                                 ("vector3", "tiling", (64, 64, 64)), ("float", "monochromeTiling", 64),
                                 ("int", "filterMode", 1), ("pptr", "noiseTexture", r["noise"]),
                                 ("shader", "noiseShader", "NoiseAndGrain.shader"),
                                 ("shader", "dx11NoiseShader", None)]),
    ("Vignetting", lambda r: [("int", "mode", 0), ("float", "intensity", 3), ("float", "chromaticAberration", 5),
                              ("float", "axialAberration", 0.5), ("float", "blur", 0), ("float", "blurSpread", 0.75),
                              ("float", "luminanceDependency", 0.25), ("float", "blurDistance", 2.5),
                              ("shader", "vignetteShader", "VignettingEffect.shader"),
                              ("shader", "separableBlurShader", "SeparableBlurPlus.shader"),
                              ("shader", "chromAberrationShader", "ChromaticAberration.shader")]),
    ("Fisheye", lambda r: [("float", "strengthX", 0.3), ("float", "strengthY", 0.3),
                           ("shader", "fishEyeShader", "Fisheye.shader")]),
    ("ScreenOverlay", lambda r: [("int", "blendMode", 2), ("float", "intensity", 1), ("pptr", "texture", r["checker"]),
                                 ("shader", "overlayShader", "ScreenOverlay.shader")]),
    ("AntialiasingAsPostEffect", lambda r: [
        ("int", "mode", 1), ("bool", "showGeneratedNormals", False), ("float", "offsetScale", 0.2),
        ("float", "blurRadius", 18), ("float", "edgeThresholdMin", 0.05), ("float", "edgeThreshold", 0.2),
        ("float", "edgeSharpness", 4), ("bool", "dlaaSharp", False), ("shader", "ssaaShader", "SSAA.shader"),
        ("shader", "dlaaShader", "DLAA.shader"), ("shader", "nfaaShader", "NFAA.shader"),
        ("shader", "shaderFXAAPreset2", "FXAAPreset2.shader"), ("shader", "shaderFXAAPreset3", "FXAAPreset3.shader"),
        ("shader", "shaderFXAAII", "FXAA2.shader"), ("shader", "shaderFXAAIII", "FXAA3Console.shader")]),
]


def main():
    out = os.path.join(HERE, "shaders")
    os.makedirs(out, exist_ok=True)
    for name, make in SHADERS.items():
        with open(os.path.join(out, name), "w") as f:
            f.write(make())
    with open(os.path.join(HERE, "mainData.txt"), "w") as f:
        f.write(effect_bundle())


if __name__ == "__main__":
    main()
