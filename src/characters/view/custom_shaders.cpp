/*
 * Turns colours and input levels into the named 4-vectors that the tint shaders read. There are
 * two ways in: TintMaterial makes a complete material for an atlas, while the program data classes
 * write their settings onto a material or block that already exists and can tell whether a
 * material matches them. Both go through the same conversion helpers and SetValue, so equal
 * settings give equal vectors. A name held in one of these lists must match the uniform's name in
 * the shader source exactly.
 */
#include "characters/view/custom_shaders.h"

#include "characters/content/object_info.h"
#include "characters/view/paper_doll_resources.h"

#include <cmath>
#include <limits>

namespace CustomShaders {

namespace {

// The colour's own alpha is dropped. The shader reads only the rgb of the tint colours and takes
// its alpha from the texel and the vertex colour.
Engine::Vec4 ColorVector(Engine::Color color) {
  return {Vector3FromColor(color), 0};
}

Engine::Vec4 LevelsVector(const InputLevelsData& levels) {
  return {Vector3FromLevelsDescriptor(levels), 0};
}

// The shader tests its switches against 0.5, so 1 and 0 lie well clear on either side.
Engine::Vec4 Switch(bool on) {
  return {on ? 1.0f : 0.0f, 0, 0, 0};
}

// The tolerance grows with the larger value but has a floor of 8 epsilons. Without the floor, two
// zeros would have a tolerance of 0 and fail the strict comparison.
bool Approximately(float a, float b) {
  return std::abs(b - a) <
         std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::epsilon() * 8);
}

} // namespace

// Overwriting in place keeps each name single, which matters because GetValue stops at the first
// match.
void SetValue(std::vector<std::pair<std::string, Engine::Vec4>>& values, std::string_view name, Engine::Vec4 value) {
  for (auto& [key, held] : values) {
    if (key == name) {
      held = value;
      return;
    }
  }
  values.emplace_back(std::string(name), value);
}

// A result of zero does not tell a missing name from one stored as zero.
Engine::Vec4 GetValue(const std::vector<std::pair<std::string, Engine::Vec4>>& values, std::string_view name) {
  for (const auto& [key, held] : values) {
    if (key == name) return held;
  }
  return Engine::Vec4(0);
}

// Either target may be null and is then skipped. The u_useSimpleShader switch is not touched, so a
// material that TintMaterial set to the simple path stays on it.
void ShadowHighlightProgramData::UpdateShadowHighlightUniforms(Engine::Material* material, PropertyBlock* block) const {
  if (material) material->shader = std::string(ShadowHighlightProgram);
  const std::pair<std::string_view, Engine::Vec4> uniforms[] = {
      {"u_baseColor", ColorVector(baseColor)},
      {"u_shadowColor", ColorVector(shadowColor)},
      {"u_highlightColor", ColorVector(highlightColor)},
      {"u_shadowLevels", LevelsVector(shadowLevels)},
      {"u_highlightLevels", LevelsVector(highlightLevels)},
      {"u_hasSolidColorMask", Switch(hasSolidColorMask)},
  };
  for (const auto& [name, value] : uniforms) {
    if (block) SetValue(*block, name, value);
  }
  for (const auto& [name, value] : uniforms) {
    if (material) SetValue(material->values, name, value);
  }
}

// Compares the five vectors and the mask switch only, not the shader's name or the simple-path
// switch. A value the material lacks counts as zero.
bool ShadowHighlightProgramData::DoesProgramHaveSamePropertiesAsMaterial(const Engine::Material& material) const {
  const std::pair<std::string_view, Engine::Vec4> vectors[] = {
      {"u_baseColor", ColorVector(baseColor)},
      {"u_shadowColor", ColorVector(shadowColor)},
      {"u_highlightColor", ColorVector(highlightColor)},
      {"u_shadowLevels", LevelsVector(shadowLevels)},
      {"u_highlightLevels", LevelsVector(highlightLevels)},
  };
  for (const auto& [name, expected] : vectors) {
    const Engine::Vec4 difference = GetValue(material.values, name) - expected;
    // This is a squared length, so vectors match when they lie less than about 0.00001 apart. One
    // step of a colour channel, 1/255, squares to about 0.000015 and counts as different.
    if (glm::dot(difference, difference) >= 9.9999994e-11f) return false;
  }
  return Approximately(GetValue(material.values, "u_hasSolidColorMask").x, hasSolidColorMask ? 1.0f : 0.0f);
}

void AtlasRegionBoundsProgramData::UpdateAtlasRegionBoundsProgramData(Engine::Material* material,
                                                                      PropertyBlock*) const {
  if (material) material->shader = std::string(TrimmedAtlasProgram);
}

// Only the name is filled in. Until the colours are set they are all zero, which tints to black.
std::shared_ptr<ShadowHighlightProgramData> ShadowHighlightProgramData_create() {
  auto data = std::make_shared<ShadowHighlightProgramData>();
  data->programName = std::string(ShadowHighlightProgram);
  return data;
}

// The bounds are copied as numbers, so the region need not outlive the result.
std::shared_ptr<AtlasRegionBoundsProgramData> AtlasRegionBoundsProgramData_create(const Skeletal::AtlasRegion& region) {
  auto data = std::make_shared<AtlasRegionBoundsProgramData>();
  data->programName = std::string(TrimmedAtlasProgram);
  data->regionU = region.u;
  data->regionU2 = region.u2;
  data->regionV = region.v;
  data->regionV2 = region.v2;
  return data;
}

Engine::Vec3 Vector3FromColor(Engine::Color color) {
  return {color.r, color.g, color.b};
}

// Points of 51 and 204 with gamma 1 become (0.2, 1, 0.8). Gamma is an exponent, not a grey level,
// so it is not scaled.
Engine::Vec3 Vector3FromLevelsDescriptor(const InputLevelsData& levels) {
  return {float(levels.minColor) / 255.0f, levels.gamma, float(levels.maxColor) / 255.0f};
}

Engine::Vec2 RegionBounds(float u, float v) {
  return {u, v};
}

std::shared_ptr<Engine::Material> TintMaterial(const ColorInfo* color, const QBPaperDollAtlasDescriptor* descriptor) {
  auto material = std::make_shared<Engine::Material>();
  material->shader = std::string(ShadowHighlightProgram);
  // Either pointer may be null. The tests run left to right, and passing them all is what allows
  // both to be dereferenced further down.
  const bool tint = color && color->UseExtendedColors() && descriptor &&
                    descriptor->AtlasFormat() != QBPaperDollAtlasFormat::QBPaperDollAtlasFormat_RGB_color;
  if (!tint) {
    // The other values can stay unset because the simple path reads none of them.
    SetValue(material->values, "u_useSimpleShader", Switch(true));
    return material;
  }
  SetValue(material->values, "u_baseColor", ColorVector(color->BaseColor()));
  SetValue(material->values, "u_shadowColor", ColorVector(color->ShadowColor()));
  SetValue(material->values, "u_highlightColor", ColorVector(color->HighlightColor()));
  SetValue(material->values, "u_shadowLevels", LevelsVector(color->ShadowLevels()));
  SetValue(material->values, "u_highlightLevels", LevelsVector(color->HighlightLevels()));
  // Only the blend-mask format keeps its coloured texels; with the plain grey mask every texel is
  // tinted.
  SetValue(material->values, "u_hasSolidColorMask",
           Switch(descriptor->AtlasFormat() == QBPaperDollAtlasFormat::QBPaperDollAtlasFormat_Gray_Blend_mask));
  SetValue(material->values, "u_useSimpleShader", Switch(false));
  return material;
}

} // namespace CustomShaders
