Shader "Futile/Blur" {
    Properties {
        _MainTex ("Base (RGB), Alpha (A)", 2D) = "white" {}
        _BlurAmount ("Blur amount (texture units)", Float) = 0.0015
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
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_COLOR = _glesColor; xlv_TEXCOORD0 = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp float _BlurAmount;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main() {
  highp vec2 d = vec2(_BlurAmount, _BlurAmount);
  lowp vec4 col = texture2D(_MainTex, xlv_TEXCOORD0) * 0.2;
  col += texture2D(_MainTex, xlv_TEXCOORD0 + vec2(d.x, 0.0)) * 0.2;
  col += texture2D(_MainTex, xlv_TEXCOORD0 - vec2(d.x, 0.0)) * 0.2;
  col += texture2D(_MainTex, xlv_TEXCOORD0 + vec2(0.0, d.y)) * 0.2;
  col += texture2D(_MainTex, xlv_TEXCOORD0 - vec2(0.0, d.y)) * 0.2;
  gl_FragColor = col * xlv_COLOR;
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
out lowp vec4 xlv_COLOR;
out mediump vec2 xlv_TEXCOORD0;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_COLOR = _glesColor; xlv_TEXCOORD0 = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp float _BlurAmount;
in lowp vec4 xlv_COLOR;
in mediump vec2 xlv_TEXCOORD0;
out mediump vec4 _glesFragColor;
void main() {
  highp vec2 d = vec2(_BlurAmount, _BlurAmount);
  lowp vec4 col = texture(_MainTex, xlv_TEXCOORD0) * 0.2;
  col += texture(_MainTex, xlv_TEXCOORD0 + vec2(d.x, 0.0)) * 0.2;
  col += texture(_MainTex, xlv_TEXCOORD0 - vec2(d.x, 0.0)) * 0.2;
  col += texture(_MainTex, xlv_TEXCOORD0 + vec2(0.0, d.y)) * 0.2;
  col += texture(_MainTex, xlv_TEXCOORD0 - vec2(0.0, d.y)) * 0.2;
  _glesFragColor = col * xlv_COLOR;
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
