Shader "sk2d/DepthMask" {
    SubShader {
        Tags { "Queue" = "Geometry" "IgnoreProjector" = "True" }
        Pass {
            Cull Off Lighting Off
            Fog { Mode Off }
            ColorMask 0
            ZWrite On
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
void main() { gl_FragColor = vec4(0.0); }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = vec4(0.0); }
#endif
"
                }
            }
        }
    }
    Fallback Off
}
