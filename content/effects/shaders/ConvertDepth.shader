Shader "Hidden/ConvertDepth" {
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
                    SetTexture [_CameraDepthTexture] 2D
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
uniform sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float linearDepth(highp vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
void main() {
    highp float d = linearDepth(uv);
    _glesFragColor = vec4(d, d, d, 1.0);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
