Shader "Hidden/VignettingEffect" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _VignetteTex ("Blurred", 2D) = "black" {}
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
                    SetTexture [_VignetteTex] 2D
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
uniform sampler2D _VignetteTex;
uniform highp float _Intensity;
uniform highp float _Blur;
void main() {
    mediump vec4 c = texture(_MainTex, uv);
    highp vec2 d = (uv - 0.5) * 2.0;
    highp float edge = dot(d, d);
    mediump vec4 blurred = texture(_VignetteTex, uv);
    c.rgb = mix(c.rgb, blurred.rgb, clamp(_Blur * edge, 0.0, 1.0));
    _glesFragColor = vec4(c.rgb * clamp(1.0 - edge * _Intensity * 0.25, 0.0, 1.0), c.a);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
