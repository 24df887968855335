Shader "Hidden/MultipassHollywoodFlares" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _Offsets ("Offsets", Vector) = (0, 0, 0, 0)
        _Threshhold ("Threshold", Vector) = (0.3, 1, 0, 0)
        _TintColor ("Tint", Color) = (1, 1, 1, 1)
        _Saturation ("Saturation", Float) = 0.75
        _StretchWidth ("Stretch", Float) = 2.5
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
uniform highp vec4 _Offsets;
uniform highp vec4 _Threshhold;
uniform highp vec4 _TintColor;
uniform highp float _Saturation;
uniform highp float _StretchWidth;
void main() {
    _glesFragColor = texture(_MainTex, uv);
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
uniform highp vec4 _Offsets;
uniform highp vec4 _Threshhold;
uniform highp vec4 _TintColor;
uniform highp float _Saturation;
uniform highp float _StretchWidth;
void main() {
    mediump vec4 c = texture(_MainTex, uv);
    for (int i = 1; i < 6; ++i) {
        highp vec2 o = _Offsets.xy * _StretchWidth * float(i);
        c = max(c, max(texture(_MainTex, uv + o), texture(_MainTex, uv - o)) * (1.0 - float(i) / 6.0));
    }
    _glesFragColor = c;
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
uniform highp vec4 _Offsets;
uniform highp vec4 _Threshhold;
uniform highp vec4 _TintColor;
uniform highp float _Saturation;
uniform highp float _StretchWidth;
void main() {
    _glesFragColor = max(texture(_MainTex, uv) - _Threshhold.x, 0.0) * _Threshhold.y;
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
uniform highp vec4 _Offsets;
uniform highp vec4 _Threshhold;
uniform highp vec4 _TintColor;
uniform highp float _Saturation;
uniform highp float _StretchWidth;
void main() {
    mediump vec4 c = texture(_MainTex, uv);
    mediump float y = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    _glesFragColor = vec4(mix(vec3(y), c.rgb, _Saturation), c.a) * _TintColor;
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
uniform highp vec4 _Offsets;
uniform highp vec4 _Threshhold;
uniform highp vec4 _TintColor;
uniform highp float _Saturation;
uniform highp float _StretchWidth;
void main() {
    mediump vec4 c = texture(_MainTex, uv) * 0.4;
    c += (texture(_MainTex, uv + _Offsets.xy) + texture(_MainTex, uv - _Offsets.xy)) * 0.2;
    c += (texture(_MainTex, uv + _Offsets.xy * 2.0) + texture(_MainTex, uv - _Offsets.xy * 2.0)) * 0.1;
    _glesFragColor = c;
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
