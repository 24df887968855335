Shader "Hidden/ColorCorrectionSelective" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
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
uniform highp vec4 selColor;
uniform highp vec4 targetColor;
void main() {
    mediump vec4 c = texture(_MainTex, uv);
    highp float near = 1.0 - smoothstep(0.1, 0.35, length(c.rgb - selColor.rgb));
    _glesFragColor = vec4(mix(c.rgb, targetColor.rgb, near), c.a);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
