Shader "Hidden/Noise Shader YUV" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _GrainTex ("Grain", 2D) = "grey" {}
        _ScratchTex ("Scratch", 2D) = "grey" {}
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
                    SetTexture [_GrainTex] 2D
                    SetTexture [_ScratchTex] 2D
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
uniform sampler2D _GrainTex;
uniform sampler2D _ScratchTex;
uniform highp vec4 _GrainOffsetScale;
uniform highp vec4 _ScratchOffsetScale;
uniform highp vec4 _Intensity;
void main() {
    mediump vec4 c = texture(_MainTex, uv);
    mediump vec3 yuv = mat3(0.299, -0.147, 0.615, 0.587, -0.289, -0.515, 0.114, 0.436, -0.100) * c.rgb;
    mediump vec3 grain = texture(_GrainTex, uv * _GrainOffsetScale.zw + _GrainOffsetScale.xy).rgb * 2.0 - 1.0;
    yuv += grain * _Intensity.x;
    mediump vec3 rgb = mat3(1.0, 1.0, 1.0, 0.0, -0.395, 2.032, 1.140, -0.581, 0.0) * yuv;
    mediump vec3 scratch = texture(_ScratchTex, uv * _ScratchOffsetScale.zw + _ScratchOffsetScale.xy).rgb * 2.0 - 1.0;
    _glesFragColor = vec4(clamp(rgb + scratch * _Intensity.y, 0.0, 1.0), c.a);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
