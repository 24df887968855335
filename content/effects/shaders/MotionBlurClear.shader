Shader "Hidden/MotionBlurClear" {
    SubShader {
        Pass {
            Program "vp" {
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
void main() { _glesFragColor = vec4(0.0, 0.0, 0.0, 1.0); }
#endif
"
                }
            }
        }
    }
    Fallback Off
}
