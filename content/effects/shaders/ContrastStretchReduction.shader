Shader "Hidden/Contrast Stretch Reduction" {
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
void main() {
    highp vec2 t = _MainTex_TexelSize.xy * 0.5;
    mediump vec4 a = texture(_MainTex, uv + t), b = texture(_MainTex, uv - t);
    mediump vec4 c = texture(_MainTex, uv + vec2(t.x, -t.y)), d = texture(_MainTex, uv + vec2(-t.x, t.y));
    _glesFragColor = vec4(min(min(a.r, b.r), min(c.r, d.r)), max(max(a.g, b.g), max(c.g, d.g)), 0.0, 1.0);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
