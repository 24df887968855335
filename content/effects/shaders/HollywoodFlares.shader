Shader "Hidden/HollywoodFlares" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        tintColor ("Tint", Color) = (1, 1, 1, 1)
        offsets ("Offsets", Vector) = (0, 0, 0, 0)
        stretchWidth ("Stretch", Float) = 3.5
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
uniform highp vec4 _Threshhold;
uniform highp vec4 tintColor;
uniform highp vec4 offsets;
uniform highp float stretchWidth;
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
uniform highp vec4 _Threshhold;
uniform highp vec4 tintColor;
uniform highp vec4 offsets;
uniform highp float stretchWidth;
void main() {
    mediump vec4 c = texture(_MainTex, uv);
    for (int i = 1; i < 6; ++i) {
        highp vec2 o = offsets.xy * stretchWidth * float(i);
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
uniform highp vec4 _Threshhold;
uniform highp vec4 tintColor;
uniform highp vec4 offsets;
uniform highp float stretchWidth;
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
uniform highp vec4 _Threshhold;
uniform highp vec4 tintColor;
uniform highp vec4 offsets;
uniform highp float stretchWidth;
void main() {
    _glesFragColor = texture(_MainTex, uv) * tintColor;
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
