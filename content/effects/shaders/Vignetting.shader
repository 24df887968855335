Shader "Hidden/Vignetting" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        vignetteIntensity ("Intensity", Float) = 0.75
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
uniform highp float vignetteIntensity;
void main() {
    highp vec2 d = (uv - 0.5) * 2.0;
    _glesFragColor = texture(_MainTex, uv) * mix(1.0, clamp(1.0 - dot(d, d) * 0.5, 0.0, 1.0), vignetteIntensity);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
