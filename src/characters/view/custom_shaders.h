#pragma once

#include "engine/core/math.h"
#include "engine/render/drawing.h"
#include "platform/skeletal/atlas.h"
#include "platform/skeletal/attachments.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ColorInfo;
class QBPaperDollAtlasDescriptor;

/// The tint shaders of the paper-doll figures and the values that they are given. A grey mask is coloured with a
/// colour row: simple rows multiply it, complex ones map its grey through the shadow and highlight input levels onto
/// their shadow, base and highlight colours. Float settings travel as the first component of a 4-vector.
namespace CustomShaders {

inline constexpr std::string_view ShadowHighlightProgram = "Custom/skShader_ShadowHighlight";
inline constexpr std::string_view TrimmedAtlasProgram = "Custom/skShader_TrimmedAtlas";

/// One input-levels range of the tint: black point, mid-tone gamma and white point, on the 0 to 255 scale.
struct InputLevelsData {
  /// Keeps the low 8 bits of the two points, so 256 becomes 0.
  InputLevelsData(int32_t min, float gamma, int32_t max)
      : minColor(uint8_t(min)), gamma(gamma), maxColor(uint8_t(max)) {}

  uint8_t minColor;
  float gamma;
  uint8_t maxColor;
};

/// Named values that one renderer draws with, over those of its material.
using PropertyBlock = std::vector<std::pair<std::string, Engine::Vec4>>;

/// Sets a named value of a material or a block, in place of any earlier one.
void SetValue(std::vector<std::pair<std::string, Engine::Vec4>>& values, std::string_view name, Engine::Vec4 value);
/// Zero when there is none.
Engine::Vec4 GetValue(const std::vector<std::pair<std::string, Engine::Vec4>>& values, std::string_view name);

/// The shader settings of one attachment.
class SkeletalShaderProgramData : public Skeletal::ShaderDescriptor {
public:
  virtual void SetupProgramCallback(Engine::Material* material, PropertyBlock* block) const = 0;
  virtual bool DoesProgramHaveSamePropertiesAsMaterial(const Engine::Material& material) const = 0;

  std::string programName;
};

class ShadowHighlightProgramData : public SkeletalShaderProgramData {
public:
  void SetupProgramCallback(Engine::Material* material, PropertyBlock* block) const override {
    UpdateShadowHighlightUniforms(material, block);
  }
  bool DoesProgramHaveSamePropertiesAsMaterial(const Engine::Material& material) const override;

  /// Gives the shader, then the five vectors and the mask switch to the block and to the material, where given.
  void UpdateShadowHighlightUniforms(Engine::Material* material, PropertyBlock* block) const;

  Engine::Color baseColor{0, 0, 0, 0}, shadowColor{0, 0, 0, 0}, highlightColor{0, 0, 0, 0};
  InputLevelsData shadowLevels{0, 1.0f, 255}, highlightLevels{0, 1.0f, 255};
  bool hasSolidColorMask = false;
  float regionU = 0, regionU2 = 0, regionV = 0, regionV2 = 0;
};

class AtlasRegionBoundsProgramData : public SkeletalShaderProgramData {
public:
  void SetupProgramCallback(Engine::Material* material, PropertyBlock* block) const override {
    UpdateAtlasRegionBoundsProgramData(material, block);
  }
  bool DoesProgramHaveSamePropertiesAsMaterial(const Engine::Material&) const override { return true; }

  /// Gives the material the trimmed-atlas shader; nothing else.
  void UpdateAtlasRegionBoundsProgramData(Engine::Material* material, PropertyBlock* block) const;

  float regionU = 0, regionU2 = 0, regionV = 0, regionV2 = 0;
};

std::shared_ptr<ShadowHighlightProgramData> ShadowHighlightProgramData_create();
std::shared_ptr<AtlasRegionBoundsProgramData> AtlasRegionBoundsProgramData_create(const Skeletal::AtlasRegion& region);

Engine::Vec3 Vector3FromColor(Engine::Color color);
/// (min / 255, gamma, max / 255).
Engine::Vec3 Vector3FromLevelsDescriptor(const InputLevelsData& levels);
Engine::Vec2 RegionBounds(float u, float v);

/// Makes both shaders findable by their names.
void AddShaders();

/// The material of a runtime atlas: the tint shader, with the tint's values when the colour is complex and the atlas
/// a grey mask, else switched to its simple path, where the attachments' colours do the tinting.
std::shared_ptr<Engine::Material> TintMaterial(const ColorInfo* color, const QBPaperDollAtlasDescriptor* descriptor);

} // namespace CustomShaders
