Shader "Hidden/Contrast Stretch Adaptation" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _CurTex ("Current", 2D) = "white" {}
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
                    SetTexture [_CurTex] 2D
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
uniform sampler2D _CurTex;
uniform highp vec4 _AdaptParams;
void main() {
    mediump vec2 was = texture(_MainTex, vec2(0.5)).rg;
    mediump vec2 now = texture(_CurTex, vec2(0.5)).rg;
    mediump vec2 range = mix(was, now, _AdaptParams.x);
    range.x = min(range.x, _AdaptParams.y);
    range.y = max(range.y, _AdaptParams.z);
    _glesFragColor = vec4(range, 0.0, 1.0);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
