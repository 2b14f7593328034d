#include "characters/view/custom_shaders.h"
#include "engine/render/shaders.h"

namespace CustomShaders {

namespace {

// Texels come multiplied by their alpha. The simple path is texel times vertex colour. The tint path reads the
// texel's grey: the shadow levels carry it from the shadow colour up to the base colour, the highlight levels from
// there up to the highlight colour; only the vertex colour's alpha counts, as the tint replaces its colour. With the
// solid-colour mask, texels that are not grey are solid and keep their own colour, which keeps eye whites white.
const char* const shadowHighlightFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform float u_alphaCutoff;
uniform vec4 u_baseColor;
uniform vec4 u_shadowColor;
uniform vec4 u_highlightColor;
uniform vec4 u_shadowLevels;
uniform vec4 u_highlightLevels;
uniform float u_hasSolidColorMask;
uniform float u_useSimpleShader;
out vec4 o_color;

// Input levels: black point x, gamma y, white point z, all on the 0 to 1 scale.
float Levels(float grey, vec4 levels) {
  float span = max(levels.z - levels.x, 1.0 / 255.0);
  float t = clamp((grey - levels.x) / span, 0.0, 1.0);
  return pow(t, 1.0 / max(levels.y, 0.01));
}

void main() {
  vec4 texel = texture(u_texture, v_uv);
  vec4 color;
  if (u_useSimpleShader > 0.5) {
    color = texel * vec4(v_color.rgb * v_color.a, v_color.a);
  } else {
    vec3 straight = texel.a > 0.0 ? texel.rgb / texel.a : vec3(0.0);
    float spread = max(max(straight.r, straight.g), straight.b) - min(min(straight.r, straight.g), straight.b);
    if (u_hasSolidColorMask > 0.5 && spread > 0.02) {
      color = texel * v_color.a;
    } else {
      float grey = dot(straight, vec3(0.299, 0.587, 0.114));
      vec3 tinted = mix(u_shadowColor.rgb, u_baseColor.rgb, Levels(grey, u_shadowLevels));
      tinted = mix(tinted, u_highlightColor.rgb, Levels(grey, u_highlightLevels));
      float alpha = texel.a * v_color.a;
      color = vec4(tinted * alpha, alpha);
    }
  }
  if (color.a <= u_alphaCutoff) discard;
  o_color = color;
}
)";

} // namespace

void AddShaders() {
  Engine::Shaders::Add({.name = std::string(ShadowHighlightProgram), .fragment = shadowHighlightFragment});
  // Trimmed regions are placed by their attachments' geometry, so this draws as sprites do; nothing passes it the
  // region bounds.
  Engine::Shaders::Add(
      {.name = std::string(TrimmedAtlasProgram), .fragment = Engine::Shaders::Find("Sprite").fragment});
}

} // namespace CustomShaders
