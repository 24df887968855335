Shader "Hidden/ColorCorrectionCurves" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _RgbTex ("Curves", 2D) = "" {}
        _RgbDepthTex ("Depth curves", 2D) = "" {}
        _ZCurve ("Depth blend", 2D) = "" {}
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
                    SetTexture [_RgbTex] 2D
                    SetTexture [_RgbDepthTex] 2D
                    SetTexture [_ZCurve] 2D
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
uniform sampler2D _RgbTex;
uniform sampler2D _RgbDepthTex;
uniform sampler2D _ZCurve;
uniform highp float _Saturation;
uniform sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float linearDepth(highp vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
mediump vec3 curves(sampler2D rows, mediump vec3 c) {
    highp vec3 at = clamp(c, 0.0, 1.0) * (255.0 / 256.0) + 0.5 / 256.0;
    return vec3(texture(rows, vec2(at.r, 0.125)).r, texture(rows, vec2(at.g, 0.375)).r,
                texture(rows, vec2(at.b, 0.625)).r);
}
mediump vec3 saturated(mediump vec3 c, highp float amount) {
    mediump float l = dot(c, vec3(0.22, 0.707, 0.071));
    return mix(vec3(l), c, amount);
}
void main() {
    mediump vec4 c = texture(_MainTex, uv);
    highp float z = texture(_ZCurve, vec2(clamp(linearDepth(uv), 0.0, 1.0) * (255.0 / 256.0) + 0.5 / 256.0, 0.5)).r;
    mediump vec3 near = curves(_RgbTex, c.rgb), far = curves(_RgbDepthTex, c.rgb);
    _glesFragColor = vec4(saturated(mix(near, far, z), _Saturation), c.a);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
