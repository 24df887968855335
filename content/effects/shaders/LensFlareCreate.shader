Shader "Hidden/LensFlareCreate" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        colorA ("A", Color) = (1, 1, 1, 1)
        colorB ("B", Color) = (1, 1, 1, 1)
        colorC ("C", Color) = (1, 1, 1, 1)
        colorD ("D", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            Fog { Mode Off }
            Blend One One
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
uniform highp vec4 colorA;
uniform highp vec4 colorB;
uniform highp vec4 colorC;
uniform highp vec4 colorD;
void main() {
    highp vec2 m = 1.0 - uv;
    mediump vec4 c = texture(_MainTex, (m - 0.5) * 0.5 + 0.5) * colorA;
    c += texture(_MainTex, (m - 0.5) * 0.8 + 0.5) * colorB;
    c += texture(_MainTex, (m - 0.5) * 1.2 + 0.5) * colorC;
    c += texture(_MainTex, (m - 0.5) * 2.0 + 0.5) * colorD;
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
