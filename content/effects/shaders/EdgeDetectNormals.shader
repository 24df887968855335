Shader "Hidden/EdgeDetectNormals" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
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
                    SetTexture [_CameraDepthNormalsTexture] 2D
                    SetTexture [_CameraDepthTexture] 2D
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform highp vec4 _Sensitivity;
uniform mediump vec4 _BgColor;
uniform highp float _BgFade;
uniform highp float _SampleDistance;
uniform highp float _Exponent;
uniform highp float _Threshold;
uniform sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float linearDepth(highp vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
highp vec3 depthNormal(highp vec2 at) {
    highp vec4 e = texture(_CameraDepthNormalsTexture, at);
    return vec3(e.xy, dot(e.zw, vec2(1.0, 1.0 / 255.0)));
}
// 1 where the two samples lie on one surface, 0 across an edge.
highp float same(highp vec3 a, highp vec3 b) {
    highp float normals = step(0.1, dot(abs(a.xy - b.xy), vec2(1.0)) * _Sensitivity.y);
    highp float depth = step(0.09 * a.z, abs(a.z - b.z) * _Sensitivity.x);
    return 1.0 - max(normals, depth);
}
mediump vec4 outline(highp float keep) {
    mediump vec4 c = mix(texture(_MainTex, uv), _BgColor, _BgFade);
    return vec4(c.rgb * keep, c.a);
}
void main() {
    highp vec2 o = _MainTex_TexelSize.xy * _SampleDistance;
    highp vec3 c = depthNormal(uv);
    highp float keep = same(c, depthNormal(uv + vec2(o.x, 0.0))) * same(c, depthNormal(uv + vec2(0.0, o.y)));
    _glesFragColor = outline(keep);
}
#endif
"
                }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Fog { Mode Off }
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    SetTexture [_CameraDepthNormalsTexture] 2D
                    SetTexture [_CameraDepthTexture] 2D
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform highp vec4 _Sensitivity;
uniform mediump vec4 _BgColor;
uniform highp float _BgFade;
uniform highp float _SampleDistance;
uniform highp float _Exponent;
uniform highp float _Threshold;
uniform sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float linearDepth(highp vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
highp vec3 depthNormal(highp vec2 at) {
    highp vec4 e = texture(_CameraDepthNormalsTexture, at);
    return vec3(e.xy, dot(e.zw, vec2(1.0, 1.0 / 255.0)));
}
// 1 where the two samples lie on one surface, 0 across an edge.
highp float same(highp vec3 a, highp vec3 b) {
    highp float normals = step(0.1, dot(abs(a.xy - b.xy), vec2(1.0)) * _Sensitivity.y);
    highp float depth = step(0.09 * a.z, abs(a.z - b.z) * _Sensitivity.x);
    return 1.0 - max(normals, depth);
}
mediump vec4 outline(highp float keep) {
    mediump vec4 c = mix(texture(_MainTex, uv), _BgColor, _BgFade);
    return vec4(c.rgb * keep, c.a);
}
void main() {
    highp vec2 o = _MainTex_TexelSize.xy * _SampleDistance;
    highp float keep = same(depthNormal(uv + o), depthNormal(uv - o)) *
        same(depthNormal(uv + vec2(o.x, -o.y)), depthNormal(uv + vec2(-o.x, o.y)));
    _glesFragColor = outline(keep);
}
#endif
"
                }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Fog { Mode Off }
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    SetTexture [_CameraDepthNormalsTexture] 2D
                    SetTexture [_CameraDepthTexture] 2D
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform highp vec4 _Sensitivity;
uniform mediump vec4 _BgColor;
uniform highp float _BgFade;
uniform highp float _SampleDistance;
uniform highp float _Exponent;
uniform highp float _Threshold;
uniform sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float linearDepth(highp vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
highp vec3 depthNormal(highp vec2 at) {
    highp vec4 e = texture(_CameraDepthNormalsTexture, at);
    return vec3(e.xy, dot(e.zw, vec2(1.0, 1.0 / 255.0)));
}
// 1 where the two samples lie on one surface, 0 across an edge.
highp float same(highp vec3 a, highp vec3 b) {
    highp float normals = step(0.1, dot(abs(a.xy - b.xy), vec2(1.0)) * _Sensitivity.y);
    highp float depth = step(0.09 * a.z, abs(a.z - b.z) * _Sensitivity.x);
    return 1.0 - max(normals, depth);
}
mediump vec4 outline(highp float keep) {
    mediump vec4 c = mix(texture(_MainTex, uv), _BgColor, _BgFade);
    return vec4(c.rgb * keep, c.a);
}
void main() {
    highp vec2 o = _MainTex_TexelSize.xy * _SampleDistance;
    highp float tl = linearDepth(uv + vec2(-o.x, o.y)), t = linearDepth(uv + vec2(0.0, o.y));
    highp float tr = linearDepth(uv + o), l = linearDepth(uv - vec2(o.x, 0.0));
    highp float r = linearDepth(uv + vec2(o.x, 0.0)), bl = linearDepth(uv - o);
    highp float b = linearDepth(uv - vec2(0.0, o.y)), br = linearDepth(uv + vec2(o.x, -o.y));
    highp float gx = (tr + 2.0 * r + br) - (tl + 2.0 * l + bl);
    highp float gy = (tl + 2.0 * t + tr) - (bl + 2.0 * b + br);
    // The gradient against the depth itself, past what a slanted surface gives: a jump.
    highp float g = max(sqrt(gx * gx + gy * gy) / max(linearDepth(uv), 0.0001) - 0.1, 0.0) * 10.0 * _Sensitivity.x;
    highp float keep = 1.0 - clamp(pow(g, max(_Exponent, 0.01)), 0.0, 1.0);
    _glesFragColor = outline(keep);
}
#endif
"
                }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Fog { Mode Off }
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    SetTexture [_CameraDepthNormalsTexture] 2D
                    SetTexture [_CameraDepthTexture] 2D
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform highp vec4 _Sensitivity;
uniform mediump vec4 _BgColor;
uniform highp float _BgFade;
uniform highp float _SampleDistance;
uniform highp float _Exponent;
uniform highp float _Threshold;
uniform sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float linearDepth(highp vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
highp vec3 depthNormal(highp vec2 at) {
    highp vec4 e = texture(_CameraDepthNormalsTexture, at);
    return vec3(e.xy, dot(e.zw, vec2(1.0, 1.0 / 255.0)));
}
// 1 where the two samples lie on one surface, 0 across an edge.
highp float same(highp vec3 a, highp vec3 b) {
    highp float normals = step(0.1, dot(abs(a.xy - b.xy), vec2(1.0)) * _Sensitivity.y);
    highp float depth = step(0.09 * a.z, abs(a.z - b.z) * _Sensitivity.x);
    return 1.0 - max(normals, depth);
}
mediump vec4 outline(highp float keep) {
    mediump vec4 c = mix(texture(_MainTex, uv), _BgColor, _BgFade);
    return vec4(c.rgb * keep, c.a);
}
void main() {
    highp vec2 o = _MainTex_TexelSize.xy * _SampleDistance;
    highp float d = linearDepth(uv);
    highp float tl = linearDepth(uv + vec2(-o.x, o.y)), t = linearDepth(uv + vec2(0.0, o.y));
    highp float tr = linearDepth(uv + o), l = linearDepth(uv - vec2(o.x, 0.0));
    highp float r = linearDepth(uv + vec2(o.x, 0.0)), bl = linearDepth(uv - o);
    highp float b = linearDepth(uv - vec2(0.0, o.y)), br = linearDepth(uv + vec2(o.x, -o.y));
    highp float gx = (tr + 2.0 * r + br) - (tl + 2.0 * l + bl);
    highp float gy = (tl + 2.0 * t + tr) - (bl + 2.0 * b + br);
    // The gradient against the depth itself, past what a slanted surface gives: a jump.
    highp float g = max(sqrt(gx * gx + gy * gy) / max(linearDepth(uv), 0.0001) - 0.1, 0.0) * 10.0 * _Sensitivity.x;
    g *= step(d, min(min(l, r), min(t, b)) + 0.0001);
    highp float keep = 1.0 - clamp(pow(g, max(_Exponent, 0.01)), 0.0, 1.0);
    _glesFragColor = outline(keep);
}
#endif
"
                }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Fog { Mode Off }
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    SetTexture [_CameraDepthNormalsTexture] 2D
                    SetTexture [_CameraDepthTexture] 2D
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform highp vec4 _Sensitivity;
uniform mediump vec4 _BgColor;
uniform highp float _BgFade;
uniform highp float _SampleDistance;
uniform highp float _Exponent;
uniform highp float _Threshold;
uniform sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float linearDepth(highp vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
highp vec3 depthNormal(highp vec2 at) {
    highp vec4 e = texture(_CameraDepthNormalsTexture, at);
    return vec3(e.xy, dot(e.zw, vec2(1.0, 1.0 / 255.0)));
}
// 1 where the two samples lie on one surface, 0 across an edge.
highp float same(highp vec3 a, highp vec3 b) {
    highp float normals = step(0.1, dot(abs(a.xy - b.xy), vec2(1.0)) * _Sensitivity.y);
    highp float depth = step(0.09 * a.z, abs(a.z - b.z) * _Sensitivity.x);
    return 1.0 - max(normals, depth);
}
mediump vec4 outline(highp float keep) {
    mediump vec4 c = mix(texture(_MainTex, uv), _BgColor, _BgFade);
    return vec4(c.rgb * keep, c.a);
}
void main() {
    highp vec2 o = _MainTex_TexelSize.xy * _SampleDistance;
    highp float c = dot(texture(_MainTex, uv).rgb, vec3(0.22, 0.707, 0.071));
    highp float r = dot(texture(_MainTex, uv + vec2(o.x, 0.0)).rgb, vec3(0.22, 0.707, 0.071));
    highp float t = dot(texture(_MainTex, uv + vec2(0.0, o.y)).rgb, vec3(0.22, 0.707, 0.071));
    highp float keep = 1.0 - step(_Threshold, max(abs(c - r), abs(c - t)));
    _glesFragColor = outline(keep);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
