Shader "Hidden/Twirt Effect Shader" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _CenterRadius ("Center radius", Vector) = (0.5, 0.5, 0.3, 0.3)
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
uniform highp vec4 _CenterRadius;
uniform highp mat4 _RotationMatrix;
void main() {
    highp vec2 offset = uv - _CenterRadius.xy;
    highp vec2 turned = (_RotationMatrix * vec4(offset, 0.0, 1.0)).xy;
    highp float t = min(1.0, length(offset / _CenterRadius.zw));
    _glesFragColor = texture(_MainTex, mix(turned, offset, t) + _CenterRadius.xy);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
