Shader "Hidden/GlowConeTap" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _Color ("Blur colour", Color) = (1, 1, 1, 0.375)
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            Fog { Mode Off }
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    Bind "texcoord1" TexCoord1
                    Bind "texcoord2" TexCoord2
                    Bind "texcoord3" TexCoord3
                    SetTexture [_MainTex] 2D
                    "!!GLES3
#ifdef VERTEX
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
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
uniform highp vec4 _Color;
in highp vec2 tap[4];
void main() {
    mediump vec4 sum = texture(_MainTex, tap[0]) + texture(_MainTex, tap[1]) +
        texture(_MainTex, tap[2]) + texture(_MainTex, tap[3]);
    _glesFragColor = sum * _Color.a;
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
