Shader "Hidden/CreaseApply" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _HrDepthTex ("Depth", 2D) = "white" {}
        _LrDepthTex ("Blurred depth", 2D) = "white" {}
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
                    SetTexture [_HrDepthTex] 2D
                    SetTexture [_LrDepthTex] 2D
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
uniform sampler2D _HrDepthTex;
uniform sampler2D _LrDepthTex;
uniform highp float intensity;
void main() {
    mediump vec4 c = texture(_MainTex, uv);
    highp float hr = texture(_HrDepthTex, uv).r;
    highp float lr = texture(_LrDepthTex, uv).r;
    // Behind the blurred depth around it: a crease or the far side of an edge, darkened.
    highp float behind = max(hr - lr, 0.0) * 100.0 * intensity;
    _glesFragColor = vec4(c.rgb * (1.0 - clamp(behind, 0.0, 1.0)), c.a);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
