Shader "Hidden/ColorCorrection3DLut" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _ClutTex ("Lookup", 3D) = "" {}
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
                    SetTexture [_ClutTex] 3D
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
uniform highp sampler3D _ClutTex;
uniform highp float _Scale;
uniform highp float _Offset;
void main() {
    mediump vec4 c = texture(_MainTex, uv);
    _glesFragColor = vec4(texture(_ClutTex, clamp(c.rgb, 0.0, 1.0) * _Scale + _Offset).rgb, c.a);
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
                    SetTexture [_ClutTex] 3D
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
uniform highp sampler3D _ClutTex;
uniform highp float _Scale;
uniform highp float _Offset;
void main() {
    mediump vec4 c = texture(_MainTex, uv);
    highp vec3 g = sqrt(clamp(c.rgb, 0.0, 1.0));
    highp vec3 looked = texture(_ClutTex, g * _Scale + _Offset).rgb;
    _glesFragColor = vec4(looked * looked, c.a);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
