Shader "Hidden/GlobalFog" {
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
                    Bind "texcoord1" TexCoord1
                    Bind "texcoord2" TexCoord2
                    Bind "texcoord3" TexCoord3
                    SetTexture [_MainTex] 2D
                    SetTexture [_CameraDepthTexture] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _FrustumCornersWS;
out highp vec2 uv;
out highp vec3 ray;
void main() {
    int row = int(_glesVertex.z + 0.5);
    ray = vec3(_FrustumCornersWS[0][row], _FrustumCornersWS[1][row], _FrustumCornersWS[2][row]);
    gl_Position = glstate_matrix_mvp * vec4(_glesVertex.xy, 0.0, 1.0);
    uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
uniform highp vec4 _CameraWS;
uniform highp vec4 _StartDistance;
uniform highp vec4 _Y;
uniform highp float _GlobalDensity;
uniform mediump vec4 _FogColor;
uniform sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float linearDepth(highp vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
in highp vec3 ray;
highp float distanceFog(highp vec3 toPixel) {
    highp float d = max(length(toPixel) - 1.0 / _StartDistance.x, 0.0);
    return 1.0 - exp(-_GlobalDensity * d);
}
highp float heightFog(highp float y) {
    return exp(-max(y - _Y.x, 0.0) * _Y.y);
}
void main() {
    highp vec3 toPixel = ray * linearDepth(uv);
    highp vec3 world = _CameraWS.xyz + toPixel;
    mediump vec4 c = texture(_MainTex, uv);
    highp float fog = distanceFog(toPixel) * heightFog(world.y);
    _glesFragColor = vec4(mix(c.rgb, _FogColor.rgb, clamp(fog, 0.0, 1.0)), c.a);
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
                    Bind "texcoord1" TexCoord1
                    Bind "texcoord2" TexCoord2
                    Bind "texcoord3" TexCoord3
                    SetTexture [_MainTex] 2D
                    SetTexture [_CameraDepthTexture] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _FrustumCornersWS;
out highp vec2 uv;
out highp vec3 ray;
void main() {
    int row = int(_glesVertex.z + 0.5);
    ray = vec3(_FrustumCornersWS[0][row], _FrustumCornersWS[1][row], _FrustumCornersWS[2][row]);
    gl_Position = glstate_matrix_mvp * vec4(_glesVertex.xy, 0.0, 1.0);
    uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
uniform highp vec4 _CameraWS;
uniform highp vec4 _StartDistance;
uniform highp vec4 _Y;
uniform highp float _GlobalDensity;
uniform mediump vec4 _FogColor;
uniform sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float linearDepth(highp vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
in highp vec3 ray;
highp float distanceFog(highp vec3 toPixel) {
    highp float d = max(length(toPixel) - 1.0 / _StartDistance.x, 0.0);
    return 1.0 - exp(-_GlobalDensity * d);
}
highp float heightFog(highp float y) {
    return exp(-max(y - _Y.x, 0.0) * _Y.y);
}
void main() {
    highp vec3 toPixel = ray * linearDepth(uv);
    highp vec3 world = _CameraWS.xyz + toPixel;
    mediump vec4 c = texture(_MainTex, uv);
    highp float fog = heightFog(world.y);
    _glesFragColor = vec4(mix(c.rgb, _FogColor.rgb, clamp(fog, 0.0, 1.0)), c.a);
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
                    Bind "texcoord1" TexCoord1
                    Bind "texcoord2" TexCoord2
                    Bind "texcoord3" TexCoord3
                    SetTexture [_MainTex] 2D
                    SetTexture [_CameraDepthTexture] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _FrustumCornersWS;
out highp vec2 uv;
out highp vec3 ray;
void main() {
    int row = int(_glesVertex.z + 0.5);
    ray = vec3(_FrustumCornersWS[0][row], _FrustumCornersWS[1][row], _FrustumCornersWS[2][row]);
    gl_Position = glstate_matrix_mvp * vec4(_glesVertex.xy, 0.0, 1.0);
    uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
uniform highp vec4 _CameraWS;
uniform highp vec4 _StartDistance;
uniform highp vec4 _Y;
uniform highp float _GlobalDensity;
uniform mediump vec4 _FogColor;
uniform sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float linearDepth(highp vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
in highp vec3 ray;
highp float distanceFog(highp vec3 toPixel) {
    highp float d = max(length(toPixel) - 1.0 / _StartDistance.x, 0.0);
    return 1.0 - exp(-_GlobalDensity * d);
}
highp float heightFog(highp float y) {
    return exp(-max(y - _Y.x, 0.0) * _Y.y);
}
void main() {
    highp vec3 toPixel = ray * linearDepth(uv);
    highp vec3 world = _CameraWS.xyz + toPixel;
    mediump vec4 c = texture(_MainTex, uv);
    highp float fog = distanceFog(toPixel);
    _glesFragColor = vec4(mix(c.rgb, _FogColor.rgb, clamp(fog, 0.0, 1.0)), c.a);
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
                    Bind "texcoord1" TexCoord1
                    Bind "texcoord2" TexCoord2
                    Bind "texcoord3" TexCoord3
                    SetTexture [_MainTex] 2D
                    SetTexture [_CameraDepthTexture] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _FrustumCornersWS;
out highp vec2 uv;
out highp vec3 ray;
void main() {
    int row = int(_glesVertex.z + 0.5);
    ray = vec3(_FrustumCornersWS[0][row], _FrustumCornersWS[1][row], _FrustumCornersWS[2][row]);
    gl_Position = glstate_matrix_mvp * vec4(_glesVertex.xy, 0.0, 1.0);
    uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
uniform highp vec4 _CameraWS;
uniform highp vec4 _StartDistance;
uniform highp vec4 _Y;
uniform highp float _GlobalDensity;
uniform mediump vec4 _FogColor;
uniform sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float linearDepth(highp vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
in highp vec3 ray;
highp float distanceFog(highp vec3 toPixel) {
    highp float d = max(length(toPixel) - 1.0 / _StartDistance.x, 0.0);
    return 1.0 - exp(-_GlobalDensity * d);
}
highp float heightFog(highp float y) {
    return exp(-max(y - _Y.x, 0.0) * _Y.y);
}
void main() {
    highp vec3 toPixel = ray * linearDepth(uv);
    highp vec3 world = _CameraWS.xyz + toPixel;
    mediump vec4 c = texture(_MainTex, uv);
    highp float fog = distanceFog(toPixel) * heightFog(toPixel.y);
    _glesFragColor = vec4(mix(c.rgb, _FogColor.rgb, clamp(fog, 0.0, 1.0)), c.a);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
