Shader "Hidden/Tonemapper" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _SmallTex ("Adapted", 2D) = "grey" {}
        _Curve ("Curve", 2D) = "white" {}
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            Fog { Mode Off }
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    SetTexture [_SmallTex] 2D
                    SetTexture [_Curve] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform highp float _ExposureAdjustment;
uniform highp float _RangeScale;
uniform highp float _AdaptionSpeed;
uniform highp vec4 _HdrParams;
const highp vec3 kLum = vec3(0.22, 0.707, 0.071);
highp float lum(highp vec3 c) { return dot(c, kLum); }
void main() {
    highp vec4 c = texture(_MainTex, uv);
    highp vec2 avg = texture(_SmallTex, vec2(0.5)).rg;
    highp float key = exp(avg.r);
    highp float l = lum(c.rgb) * _HdrParams.x / (key + 0.001);
    _glesFragColor = vec4(c.rgb * ((l / (1.0 + l)) / max(lum(c.rgb), 0.0001)), c.a);
}
#endif
"
                }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Fog { Mode Off }
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    SetTexture [_SmallTex] 2D
                    SetTexture [_Curve] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform highp float _ExposureAdjustment;
uniform highp float _RangeScale;
uniform highp float _AdaptionSpeed;
uniform highp vec4 _HdrParams;
const highp vec3 kLum = vec3(0.22, 0.707, 0.071);
highp float lum(highp vec3 c) { return dot(c, kLum); }
void main() {
    highp vec2 t = _MainTex_TexelSize.xy * 0.5;
    highp float a = lum(texture(_MainTex, uv + t).rgb), b = lum(texture(_MainTex, uv - t).rgb);
    highp float d = lum(texture(_MainTex, uv + vec2(t.x, -t.y)).rgb), e = lum(texture(_MainTex, uv + vec2(-t.x, t.y)).rgb);
    highp float logs = 0.25 * (log(a + 0.0001) + log(b + 0.0001) + log(d + 0.0001) + log(e + 0.0001));
    _glesFragColor = vec4(logs, max(max(a, b), max(d, e)), 0.0, 1.0);
}
#endif
"
                }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Fog { Mode Off }
            Blend SrcAlpha OneMinusSrcAlpha
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    SetTexture [_SmallTex] 2D
                    SetTexture [_Curve] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform highp float _ExposureAdjustment;
uniform highp float _RangeScale;
uniform highp float _AdaptionSpeed;
uniform highp vec4 _HdrParams;
const highp vec3 kLum = vec3(0.22, 0.707, 0.071);
highp float lum(highp vec3 c) { return dot(c, kLum); }
void main() {
    highp vec4 c = texture(_MainTex, uv);
    _glesFragColor = vec4(c.rg, 0.0, clamp(0.0125 * _AdaptionSpeed, 0.0, 1.0));
}
#endif
"
                }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Fog { Mode Off }
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    SetTexture [_SmallTex] 2D
                    SetTexture [_Curve] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform highp float _ExposureAdjustment;
uniform highp float _RangeScale;
uniform highp float _AdaptionSpeed;
uniform highp vec4 _HdrParams;
const highp vec3 kLum = vec3(0.22, 0.707, 0.071);
highp float lum(highp vec3 c) { return dot(c, kLum); }
void main() {
    highp vec4 c = texture(_MainTex, uv);
    _glesFragColor = vec4(c.rg, 0.0, 1.0);
}
#endif
"
                }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Fog { Mode Off }
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    SetTexture [_SmallTex] 2D
                    SetTexture [_Curve] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform highp float _ExposureAdjustment;
uniform highp float _RangeScale;
uniform highp float _AdaptionSpeed;
uniform highp vec4 _HdrParams;
const highp vec3 kLum = vec3(0.22, 0.707, 0.071);
highp float lum(highp vec3 c) { return dot(c, kLum); }
void main() {
    highp vec4 c = texture(_MainTex, uv);
    highp float l = lum(c.rgb);
    highp float mapped = texture(_Curve, vec2(clamp(l * _RangeScale, 0.0, 1.0), 0.5)).r;
    _glesFragColor = vec4(c.rgb * (mapped / max(l, 0.0001)), c.a);
}
#endif
"
                }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Fog { Mode Off }
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    SetTexture [_SmallTex] 2D
                    SetTexture [_Curve] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform highp float _ExposureAdjustment;
uniform highp float _RangeScale;
uniform highp float _AdaptionSpeed;
uniform highp vec4 _HdrParams;
const highp vec3 kLum = vec3(0.22, 0.707, 0.071);
highp float lum(highp vec3 c) { return dot(c, kLum); }
void main() {
    highp vec4 c = texture(_MainTex, uv);
    highp vec3 x = c.rgb * _ExposureAdjustment * 2.0;
    const highp float A = 0.15, B = 0.50, C = 0.10, D = 0.20, E = 0.02, F = 0.30, W = 11.2;
    highp vec3 m = ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
    highp float w = ((W * (A * W + C * B) + D * E) / (W * (A * W + B) + D * F)) - E / F;
    _glesFragColor = vec4(m / w, c.a);
}
#endif
"
                }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Fog { Mode Off }
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    SetTexture [_SmallTex] 2D
                    SetTexture [_Curve] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform highp float _ExposureAdjustment;
uniform highp float _RangeScale;
uniform highp float _AdaptionSpeed;
uniform highp vec4 _HdrParams;
const highp vec3 kLum = vec3(0.22, 0.707, 0.071);
highp float lum(highp vec3 c) { return dot(c, kLum); }
void main() {
    highp vec4 c = texture(_MainTex, uv);
    highp vec3 x = c.rgb * _ExposureAdjustment;
    _glesFragColor = vec4(x / (1.0 + x), c.a);
}
#endif
"
                }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Fog { Mode Off }
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    SetTexture [_SmallTex] 2D
                    SetTexture [_Curve] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform highp float _ExposureAdjustment;
uniform highp float _RangeScale;
uniform highp float _AdaptionSpeed;
uniform highp vec4 _HdrParams;
const highp vec3 kLum = vec3(0.22, 0.707, 0.071);
highp float lum(highp vec3 c) { return dot(c, kLum); }
void main() {
    highp vec4 c = texture(_MainTex, uv);
    highp vec3 x = max(vec3(0.0), c.rgb * _ExposureAdjustment - 0.004);
    highp vec3 m = (x * (6.2 * x + 0.5)) / (x * (6.2 * x + 1.7) + 0.06);
    _glesFragColor = vec4(m * m, c.a);
}
#endif
"
                }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Fog { Mode Off }
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    SetTexture [_SmallTex] 2D
                    SetTexture [_Curve] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform highp float _ExposureAdjustment;
uniform highp float _RangeScale;
uniform highp float _AdaptionSpeed;
uniform highp vec4 _HdrParams;
const highp vec3 kLum = vec3(0.22, 0.707, 0.071);
highp float lum(highp vec3 c) { return dot(c, kLum); }
void main() {
    highp vec4 c = texture(_MainTex, uv);
    _glesFragColor = vec4(1.0 - exp2(-_ExposureAdjustment * c.rgb), c.a);
}
#endif
"
                }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Fog { Mode Off }
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    SetTexture [_SmallTex] 2D
                    SetTexture [_Curve] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform highp float _ExposureAdjustment;
uniform highp float _RangeScale;
uniform highp float _AdaptionSpeed;
uniform highp vec4 _HdrParams;
const highp vec3 kLum = vec3(0.22, 0.707, 0.071);
highp float lum(highp vec3 c) { return dot(c, kLum); }
void main() {
    highp vec2 t = _MainTex_TexelSize.xy * 0.5;
    highp vec2 a = texture(_MainTex, uv + t).rg, b = texture(_MainTex, uv - t).rg;
    highp vec2 d = texture(_MainTex, uv + vec2(t.x, -t.y)).rg, e = texture(_MainTex, uv + vec2(-t.x, t.y)).rg;
    _glesFragColor = vec4(0.25 * (a.r + b.r + d.r + e.r), max(max(a.g, b.g), max(d.g, e.g)), 0.0, 1.0);
}
#endif
"
                }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Fog { Mode Off }
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    SetTexture [_SmallTex] 2D
                    SetTexture [_Curve] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform highp float _ExposureAdjustment;
uniform highp float _RangeScale;
uniform highp float _AdaptionSpeed;
uniform highp vec4 _HdrParams;
const highp vec3 kLum = vec3(0.22, 0.707, 0.071);
highp float lum(highp vec3 c) { return dot(c, kLum); }
void main() {
    highp vec4 c = texture(_MainTex, uv);
    highp vec2 avg = texture(_SmallTex, vec2(0.5)).rg;
    highp float key = exp(avg.r);
    highp float l = lum(c.rgb) * _HdrParams.x / (key + 0.001);
    highp float w = max(avg.g * _HdrParams.x / (key + 0.001), 0.0001);
    highp float mapped = l * (1.0 + l / (w * w)) / (1.0 + l);
    _glesFragColor = vec4(c.rgb * (mapped / max(lum(c.rgb), 0.0001)), c.a);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
