/*
 * Keeps the shader sources by name, with a version that tells when they have changed. The registry
 * starts with "Sprite"; `Add` replaces or appends, and `Find` searches the list in order.
 * `SpriteWithoutCutoff` offers its faster twin only while the registered "Sprite" is still the
 * built-in one.
 */
#include "engine/render/shaders.h"

#include "engine/core/errors.h"
#include "engine/core/format.h"

#include <map>

namespace Engine::Shaders {

namespace {

const std::string commonVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProjection;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

// The texture is already multiplied by its alpha, so the vertex colour must be too: (1, 0.5, 0) at
// alpha 0.5 becomes (0.5, 0.25, 0, 0.5) before the two are multiplied.
const char* const spriteFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform float u_alphaCutoff;
out vec4 o_color;
void main() {
  vec4 color = texture(u_texture, v_uv) * vec4(v_color.rgb * v_color.a, v_color.a);
  if (color.a <= u_alphaCutoff) discard;
  o_color = color;
}
)";

// The same without the cutoff, for a cutoff of 0 where nothing writes the stencil: what it would discard is fully
// transparent, with no colour either, and so changes nothing that it is blended onto. Software drawing runs a shader
// that never discards on a faster path.
const char* const spriteWithoutCutoffFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
  o_color = texture(u_texture, v_uv) * vec4(v_color.rgb * v_color.a, v_color.a);
}
)";

struct Registry {
  std::vector<Source> sources;
  // Starts at 1, so a remembered 0 differs from it.
  uint64_t version = 1;

  Registry() { sources.push_back({.name = "Sprite", .fragment = spriteFragment}); }
};

Registry& TheShaders() {
  static auto& registry = *new Registry;
  return registry;
}

} // namespace

void Add(Source source) {
  ++TheShaders().version;
  auto& sources = TheShaders().sources;
  for (Source& existing : sources) {
    if (existing.name == source.name) {
      // Replaced in place, so the name keeps its position in `Names` and occurs only once.
      existing = std::move(source);
      return;
    }
  }
  sources.push_back(std::move(source));
}

bool Exists(std::string_view name) {
  return std::ranges::any_of(TheShaders().sources, [&](const Source& source) { return source.name == name; });
}

// The reference is good only until the next `Add`, which may overwrite the source or move the
// whole vector.
const Source& Find(std::string_view name) {
  for (const Source& source : TheShaders().sources) {
    if (source.name == name) return source;
  }
  throw ArgumentError(Format("There is no shader \"{0}\".", std::string(name)));
}

const std::string& CommonVertex() {
  return commonVertex;
}

const Source* SpriteWithoutCutoff() {
  static const Source plain{.name = "Sprite", .fragment = spriteWithoutCutoffFragment};
  // Compares the text, not the address, since `fragment` is a `std::string`. A custom vertex
  // shader also rules the twin out, because `plain` would draw with the common one.
  return Find("Sprite").fragment == spriteFragment && Find("Sprite").vertex.empty() ? &plain : nullptr;
}

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const Source& source : TheShaders().sources)
    names.push_back(source.name);
  return names;
}

} // namespace Engine::Shaders

namespace Engine::Shaders {

uint64_t Version() {
  return TheShaders().version;
}

} // namespace Engine::Shaders
