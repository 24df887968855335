Shader "Hidden/FXAA Preset 2" {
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
const mediump vec3 kLum = vec3(0.299, 0.587, 0.114);
mediump float lumAt(highp vec2 o) { return dot(texture(_MainTex, uv + o * _MainTex_TexelSize.xy).rgb, kLum); }
mediump vec4 edgeBlend(highp float thresholdMin, highp float threshold, highp float strength) {
    mediump vec4 c = texture(_MainTex, uv);
    mediump float n = lumAt(vec2(0.0, 1.0)), s = lumAt(vec2(0.0, -1.0));
    mediump float e = lumAt(vec2(1.0, 0.0)), w = lumAt(vec2(-1.0, 0.0)), m = dot(c.rgb, kLum);
    mediump float hi = max(max(max(n, s), max(e, w)), m), lo = min(min(min(n, s), min(e, w)), m);
    if (hi - lo < max(thresholdMin, hi * threshold))
        return c;
    // Across a horizontal edge (north and south differ) blend vertically, and so on.
    highp vec2 along = abs(n - s) >= abs(e - w) ? vec2(0.0, 1.0) : vec2(1.0, 0.0);
    highp vec2 t = along * _MainTex_TexelSize.xy;
    mediump vec4 blurred = 0.25 * (texture(_MainTex, uv + t) + texture(_MainTex, uv - t)) + 0.5 * c;
    return mix(c, blurred, clamp(strength, 0.0, 1.0));
}
void main() {
    _glesFragColor = edgeBlend(0.0625, 0.125, 0.5);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
