/*
 * Holds the complete source of one shader as a string constant. The vertex stage multiplies the
 * position by `glstate_matrix_mvp`, and the fragment stage writes `_Color` unchanged. Each GLES
 * text carries both stages under "vp", split by the VERTEX and FRAGMENT defines, while Metal has
 * its vertex function under "vp" and its fragment function under "fp". A change to the shading
 * therefore has to be made in the GLES, GLES3 and Metal texts alike.
 */
#pragma once
// The text of a small unlit shader for scenes built in code (tests and benchmarks): one
// pass, culling off, giving `_Color`, with programs for both OpenGL ES versions.

namespace scene_test
{
// A raw string: the text ends at the first closing parenthesis followed by a quote, so the shader
// must not contain that pair, and a C++ comment placed inside would become shader text. The Metal
// buffer sizes must match their uniform structs: a float4x4 is 16 floats of 4 bytes, 64 in all,
// and one float4 is 16.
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
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = _Color; }
#endif
"
                }
                SubProgram "metal " {
                    Bind "vertex" Vertex
                    ConstBuffer "$Globals" 64
                    Matrix 0 [glstate_matrix_mvp]
                    "metal_vs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  float4 _glesVertex [[attribute(0)]];
};
struct xlatMtlShaderOutput {
  float4 gl_Position [[position]];
};
struct xlatMtlShaderUniform {
  float4x4 glstate_matrix_mvp;
};
vertex xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o.gl_Position = (_mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex);
  return _mtl_o;
}
"
                }
            }
            Program "fp" {
                SubProgram "metal " {
                    ConstBuffer "$Globals" 16
                    Vector 0 [_Color]
                    "metal_fs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  float4 gl_FragCoord [[position]];
};
struct xlatMtlShaderOutput {
  half4 _glesFragData_0 [[color(0)]];
};
struct xlatMtlShaderUniform {
  float4 _Color;
};
fragment xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o._glesFragData_0 = half4(_mtl_u._Color);
  return _mtl_o;
}
"
                }
            }
        }
    }
    Fallback Off
})";
} // namespace scene_test
