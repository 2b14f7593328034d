#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The shaders that materials name, as GLSL ES 3.00 sources. Every vertex shader takes `a_position` (vec3, location
/// 0), `a_uv` (vec2, location 1) and `a_color` (vec4, location 2) and the uniform `u_viewProjection`; every fragment
/// shader may read `v_uv`, `v_color` (straight alpha) and the sampler `u_texture` (colours multiplied by alpha), and
/// declares a uniform for each material value it uses. It gives its colour multiplied by its alpha, and should
/// discard what is no more opaque than `u_alphaCutoff`, which sprite masks set.
/// Main thread only.
namespace Engine::Shaders {

struct Source {
  std::string name;
  /// Empty for the common vertex shader, which passes the corner's texture coordinates and colour on.
  std::string vertex;
  std::string fragment;
};

/// Adds a shader, or replaces the one of the same name. "Sprite" (texture times colour) is there from the start.
void Add(Source source);

bool Exists(std::string_view name);

/// The shader of this name; throws `ArgumentError` for one that nobody added.
const Source& Find(std::string_view name);

/// The common vertex shader.
const std::string& CommonVertex();

/// The plain sprite shader without its cutoff, for drawings whose cutoff is 0 and that write no stencil; none once
/// "Sprite" has been replaced.
const Source* SpriteWithoutCutoff();

/// The names, in the order in which they were added.
std::vector<std::string> Names();

/// Grows with every `Add`, so that a renderer knows to build its programs again.
uint64_t Version();

} // namespace Engine::Shaders
