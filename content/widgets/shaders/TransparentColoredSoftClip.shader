Shader "Unlit/Transparent Colored (SoftClip)" {
    Properties {
        _MainTex ("Base (RGB), Alpha (A)", 2D) = "white" {}
        _ClipSharpness ("Clip sharpness", Vector) = (1000, 1000, 0, 0)
    }
    SubShader {
        Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
        Pass {
            Cull Off Lighting Off ZWrite Off
            Fog { Mode Off }
            Blend SrcAlpha OneMinusSrcAlpha
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
varying highp vec2 xlv_CLIP;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_COLOR = _glesColor; xlv_TEXCOORD0 = _glesMultiTexCoord0.xy; xlv_CLIP = _glesVertex.xy * _MainTex_ST.xy + _MainTex_ST.zw; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _ClipSharpness;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
varying highp vec2 xlv_CLIP;
void main() {
  lowp vec4 col = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR;
  highp vec2 fade = (vec2(1.0) - abs(xlv_CLIP)) * _ClipSharpness.xy;
  col.a *= clamp(min(fade.x, fade.y), 0.0, 1.0);
  gl_FragColor = col;
}
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
out lowp vec4 xlv_COLOR;
out mediump vec2 xlv_TEXCOORD0;
out highp vec2 xlv_CLIP;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_COLOR = _glesColor; xlv_TEXCOORD0 = _glesMultiTexCoord0.xy; xlv_CLIP = _glesVertex.xy * _MainTex_ST.xy + _MainTex_ST.zw; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _ClipSharpness;
in lowp vec4 xlv_COLOR;
in mediump vec2 xlv_TEXCOORD0;
in highp vec2 xlv_CLIP;
out mediump vec4 _glesFragColor;
void main() {
  lowp vec4 col = texture(_MainTex, xlv_TEXCOORD0) * xlv_COLOR;
  highp vec2 fade = (vec2(1.0) - abs(xlv_CLIP)) * _ClipSharpness.xy;
  col.a *= clamp(min(fade.x, fade.y), 0.0, 1.0);
  _glesFragColor = col;
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
