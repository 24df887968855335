Shader "Hidden/Dof/Bokeh34" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _Source ("Source", 2D) = "black" {}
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
                    Bind "texcoord1" TexCoord1
                    Bind "texcoord2" TexCoord2
                    Bind "texcoord3" TexCoord3
                    SetTexture [_MainTex] 2D
                    SetTexture [_Source] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform sampler2D _Source;
uniform highp vec4 _ArScale;
uniform highp float _Intensity;
out highp vec2 uv;
out mediump vec4 tint;
void main() {
    mediump vec4 texel = textureLod(_Source, _glesMultiTexCoord1.xy + 0.5 / vec2(textureSize(_Source, 0)), 0.0);
    highp float size = texel.a;
    highp vec2 corner = _glesMultiTexCoord0.xy - 0.5;
    gl_Position = vec4(_glesVertex.xy + corner * _ArScale.xy * size * 2.0, 0.0, 1.0);
    uv = _glesMultiTexCoord0.xy;
    tint = vec4(texel.rgb * _Intensity, 1.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
uniform sampler2D _Source;
in mediump vec4 tint;
void main() {
    _glesFragColor = texture(_MainTex, uv) * tint;
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
