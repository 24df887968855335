#pragma once
// Soft shadows of a directional light: the shadows collected in screen space blurred
// with eight disc taps into a new screen-sized texture.

class RenderTexture;

// The blur radius in texels for a screen: softness (x 0.8 with the rotated blur) times
// the screen's area relative to 640 x 480, between 1 and 2.
float ShadowBlurRadius(int screenWidth, int screenHeight, float softness, bool rotated);

// Blurs `source` (given back to the temporary pool) into a new temporary texture of its
// size, which the caller releases. Without the plain blur shader the source is kept
// and handed back as it is.
RenderTexture* BlurScreenSpaceShadows(RenderTexture* source, float farClip, float softness, float softnessFade);
