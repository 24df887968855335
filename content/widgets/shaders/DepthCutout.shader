Shader "Unlit/Depth Cutout" {
    Properties {
        _MainTex ("Base (RGB), Alpha (A)", 2D) = "white" {}
    }
    SubShader {
        Tags { "Queue" = "Background" "IgnoreProjector" = "True" }
        Pass {
            Cull Off Lighting Off
            Fog { Mode Off }
            ColorMask 0
            ZWrite On
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying mediump vec2 xlv_TEXCOORD0;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_TEXCOORD0 = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying mediump vec2 xlv_TEXCOORD0;
void main() {
  lowp vec4 col = texture2D(_MainTex, xlv_TEXCOORD0);
  if (col.a < 0.01) discard;
  gl_FragColor = col;
}
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out mediump vec2 xlv_TEXCOORD0;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_TEXCOORD0 = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in mediump vec2 xlv_TEXCOORD0;
out mediump vec4 _glesFragColor;
void main() {
  lowp vec4 col = texture(_MainTex, xlv_TEXCOORD0);
  if (col.a < 0.01) discard;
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
