#pragma once
// The text of a small unlit shader for scenes built in code (tests and benchmarks): one
// pass, culling off, giving `_Color`, with programs for both OpenGL ES versions.

namespace scene_test
{
inline const char kUnlitColorShader[] = R"(Shader "Test/Unlit Color" {
    Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
    SubShader {
        Pass {
            Cull Off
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
uniform lowp vec4 _Color;
void main() { gl_FragColor = _Color; }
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
uniform lowp vec4 _Color;
out mediump vec4 _glesFragData;
void main() { _glesFragData = _Color; }
#endif
"
                }
            }
        }
    }
    Fallback Off
})";
} // namespace scene_test
