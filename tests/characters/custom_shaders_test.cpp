/*
 * Checks how character colours become shader values, from colour strings and atlas formats to the
 * named values a material carries. The first test drives TintMaterial through both of its paths
 * and reads the values back by name. The second fills program data, sets a material up from it and
 * asks whether the two still agree. No scene or drawing is involved, so each expectation concerns
 * stored values alone.
 */
#include "characters/content/object_info.h"
#include "characters/view/custom_shaders.h"

#include <gmock/gmock.h>

namespace {

using namespace CustomShaders;
using testing::FloatNear;
using testing::Pointwise;

std::vector<float> Components(Engine::Vec4 value) {
  return {value.x, value.y, value.z, value.w};
}

// The file names are fixed and the format is the one thing a case can vary, so a different tint
// can only come from the format.
class Descriptor : public QBPaperDollAtlasDescriptor {
public:
  explicit Descriptor(QBPaperDollAtlasFormat format) : format(format) {}
  std::string AtlasPlistFilename() const override { return "x_hd.plist"; }
  std::string AtlasFilename() const override { return "x_hd.png"; }
  QBPaperDollAtlasFormat AtlasFormat() const override { return format; }
  bool IsWebP() const override { return false; }

private:
  QBPaperDollAtlasFormat format;
};

ColorInfo Complex() {
  ColorInfo color;
  color.isComplexColor = true;
  color.baseColorValue = "#FF0000";
  color.shadowColorValue = "#00FF00";
  // The trailing 80 gives this colour an alpha, which lets the last check show a fourth component
  // of 0 in its place.
  color.highlightColorValue = "#0000FF80";
  color.shadowColorMin = 10;
  color.shadowColorGamma = 1.5f;
  color.shadowColorMax = 240;
  // 300 does not fit in a byte. Its low 8 bits are 300 - 256 = 44, the level expected further
  // down.
  color.highlightColorMin = 300;
  color.highlightColorGamma = 1;
  color.highlightColorMax = 255;
  return color;
}

TEST(CustomShaders, AComplexColourOnAGreyMaskGetsTheTint) {
  const ColorInfo complex = Complex();
  ColorInfo simple;
  simple.colorValue = "#FF0000";
  const Descriptor rgb(QBPaperDollAtlasFormat::QBPaperDollAtlasFormat_RGB_color);
  const Descriptor mask(QBPaperDollAtlasFormat::QBPaperDollAtlasFormat_Gray_mask);
  const Descriptor blend(QBPaperDollAtlasFormat::QBPaperDollAtlasFormat_Gray_Blend_mask);

  // The full tint needs both a complex colour and a grey format. A simple colour, an RGB atlas or
  // a null descriptor each leads to the simple path, where solidMask stays empty because that
  // value is not set.
  const struct {
    const ColorInfo* color;
    const QBPaperDollAtlasDescriptor* descriptor;
    float simplePath;
    std::optional<float> solidMask;
  } cases[] = {
      {&simple, &mask, 1, std::nullopt}, {&complex, &rgb, 1, std::nullopt},    {&complex, &mask, 0, 0.0f},
      {&complex, &blend, 0, 1.0f},       {&complex, nullptr, 1, std::nullopt},
  };
  for (const auto& [color, descriptor, simplePath, solidMask] : cases) {
    const auto material = TintMaterial(color, descriptor);
    EXPECT_EQ(material->shader, ShadowHighlightProgram);
    EXPECT_EQ(GetValue(material->values, "u_useSimpleShader").x, simplePath);
    if (solidMask) {
      EXPECT_EQ(GetValue(material->values, "u_hasSolidColorMask").x, *solidMask);
      EXPECT_EQ(material->values.size(), 7u);
    } else {
      EXPECT_EQ(material->values.size(), 1u) << "nothing but the switch";
    }
  }

  const auto tinted = TintMaterial(&complex, &mask);
  // Minimum and maximum are scaled from 0..255 to 0..1, while the gamma between them passes
  // unscaled.
  EXPECT_THAT(Components(GetValue(tinted->values, "u_shadowLevels")),
              Pointwise(FloatNear(1e-6), {10 / 255.0f, 1.5f, 240 / 255.0f, 0.0f}));
  EXPECT_THAT(Components(GetValue(tinted->values, "u_highlightLevels")),
              Pointwise(FloatNear(1e-6), {44 / 255.0f, 1.0f, 1.0f, 0.0f}))
      << "a level keeps its low 8 bits";
  EXPECT_THAT(Components(GetValue(tinted->values, "u_highlightColor")), Pointwise(FloatNear(1e-6), {0, 0, 1, 0}))
      << "alpha is never passed";
}

TEST(CustomShaders, ProgramDataProgramsAMaterialAndRecognisesIt) {
  const auto fresh = ShadowHighlightProgramData_create();
  EXPECT_EQ(fresh->programName, ShadowHighlightProgram);
  EXPECT_EQ(Vector3FromLevelsDescriptor(fresh->shadowLevels), Engine::Vec3(0, 1, 1));

  auto data = ShadowHighlightProgramData_create();
  data->baseColor = {0.2f, 0.4f, 0.6f, 1};
  data->hasSolidColorMask = true;
  Engine::Material material;
  PropertyBlock block;
  data->SetupProgramCallback(&material, &block);
  EXPECT_EQ(material.shader, ShadowHighlightProgram);
  EXPECT_EQ(block.size(), 6u);
  EXPECT_EQ(block.front().first, "u_baseColor");
  EXPECT_TRUE(data->DoesProgramHaveSamePropertiesAsMaterial(material));

  // The material keeps what it was given, so a later change of 0.001 in one channel of the data is
  // enough to end the match.
  data->baseColor.r += 0.001f;
  EXPECT_FALSE(data->DoesProgramHaveSamePropertiesAsMaterial(material));
  data->baseColor.r -= 0.001f;
  data->hasSolidColorMask = false;
  EXPECT_FALSE(data->DoesProgramHaveSamePropertiesAsMaterial(material));

  const Skeletal::AtlasRegion region{.u = 0.1f, .v = 0.2f, .u2 = 0.3f, .v2 = 0.4f};
  const auto bounds = AtlasRegionBoundsProgramData_create(region);
  EXPECT_EQ(bounds->programName, TrimmedAtlasProgram);
  EXPECT_EQ(RegionBounds(bounds->regionU2, bounds->regionV2), Engine::Vec2(0.3f, 0.4f));
  bounds->SetupProgramCallback(&material, nullptr);
  EXPECT_EQ(material.shader, TrimmedAtlasProgram);
  // This material was never set up with the bounds program and still counts as a match, so a true
  // result here says nothing about the region.
  EXPECT_TRUE(bounds->DoesProgramHaveSamePropertiesAsMaterial(Engine::Material{}));
}

} // namespace
