/*
 * Provides what drawing shares: the reusable list of draw items, the registry of live drawables,
 * and materials with their loading from JSON. A list is filled through `Next` and emptied by
 * `Clear`, which drops the textures and materials but keeps the items, so their vertex and index
 * buffers serve the following frame. Loading a material checks every entry and throws a
 * `FormatError` that names the key when one does not fit.
 */
#include "engine/render/drawing.h"

#include "engine/assets/resources.h"
#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/json.h"
#include "engine/render/shaders.h"

#include <algorithm>

namespace Engine {

// Hands out the item at `count`, growing the list only when all are in use: after a frame of three
// items and a `Clear`, the next three calls allocate no new item. Texture and material need no
// reset here because `Clear` has released them. The reference holds only until the next call,
// since growing may move the items.
DrawItem& DrawList::Next() {
  if (count == items.size()) items.emplace_back();
  DrawItem& item = items[count++];
  // Clearing a vector keeps its capacity, which is the point of reusing the item.
  item.vertices.clear();
  item.indices.clear();
  item.clip.reset();
  item.stencil = {};
  item.additive = false;
  item.unbuiltVertices = 0;
  return item;
}

void DrawList::Clear() {
  // What the items were drawn with goes now, as it would with the items: a texture of the last frame is not kept.
  for (size_t index = 0; index < count; ++index) {
    items[index].texture.reset();
    items[index].material.reset();
  }
  count = 0;
}

void DrawList::AddQuad(std::shared_ptr<const Texture> texture, const std::array<Vec3, 4>& corners, Vec2 uvMin,
                       Vec2 uvMax, Color color, std::optional<Rect> clip) {
  DrawItem& item = Next();
  item.texture = std::move(texture);
  item.clip = clip;
  // The indices stay empty, which marks the four vertices as one quad. Their order must match the
  // corners: the second, bottom right, pairs the largest u with the smallest v.
  item.vertices.assign({{corners[0], {uvMin.x, uvMin.y}, color},
                        {corners[1], {uvMax.x, uvMin.y}, color},
                        {corners[2], {uvMax.x, uvMax.y}, color},
                        {corners[3], {uvMin.x, uvMax.y}, color}});
}

namespace Drawables {

namespace {

// Never freed, so drawables that go away during static destruction can still remove themselves.
std::vector<Drawable*>& List() {
  static auto& list = *new std::vector<Drawable*>;
  return list;
}

} // namespace

void Add(Drawable& drawable) {
  auto& list = List();
  // A drawable added twice would be drawn twice.
  if (std::ranges::find(list, &drawable) == list.end()) list.push_back(&drawable);
}

void Remove(Drawable& drawable) {
  std::erase(List(), &drawable);
}

const std::vector<Drawable*>& All() {
  return List();
}

} // namespace Drawables

void Material::Set(std::string_view name, Vec4 value) {
  // A known name is overwritten where it stands, so names stay unique and keep their order, which
  // counts when materials are compared with `==`.
  for (auto& [existing, number] : values) {
    if (existing == name) {
      number = value;
      return;
    }
  }
  values.emplace_back(std::string(name), value);
}

std::optional<Vec4> Material::Get(std::string_view name) const {
  for (const auto& [existing, number] : values) {
    if (existing == name) return number;
  }
  return std::nullopt;
}

// A key without text gives null, while text that does not describe a material throws, so callers
// can tell absent from broken.
std::shared_ptr<const Material> Material::Load(std::string_view key) {
  const auto text = Resources::LoadText(key);
  if (!text) return nullptr;
  const std::string file(key);
  const Json json = ParseJson(*text, JsonComments::Allowed);
  if (!json.is_object()) throw FormatError(Format("{0}: a material is an object.", file));
  auto material = std::make_shared<Material>();
  for (const auto& [name, value] : json.items()) {
    if (name == "shader") {
      if (!value.is_string()) throw FormatError(Format("{0}: \"shader\" takes a name.", file));
      material->shader = value.get<std::string>();
      // Checked at load, so that a misspelt name is reported with its file and not first met while
      // drawing.
      if (!Shaders::Exists(material->shader)) {
        throw FormatError(Format("{0}: there is no shader \"{1}\".", file, material->shader));
      }
    } else if (name == "texture") {
      if (!value.is_string()) throw FormatError(Format("{0}: \"texture\" takes the key of a texture.", file));
      material->texture = Texture::Load(value.get<std::string>());
      if (!material->texture) {
        throw FormatError(Format("{0}: there is no texture \"{1}\".", file, value.get<std::string>()));
      }
    } else if (name == "values" && value.is_object()) {
      for (const auto& [uniform, numbers] : value.items()) {
        // A bare number is treated as a list of one, so 0.5 and [0.5] mean the same.
        const Json list = numbers.is_number() ? Json::array({numbers}) : numbers;
        if (!list.is_array() || list.empty() || list.size() > 4 ||
            !std::ranges::all_of(list, [](const Json& number) { return number.is_number(); })) {
          throw FormatError(Format("{0}: the value \"{1}\" takes one to four numbers.", file, uniform));
        }
        // Components that are not given stay 0: [1, 2] becomes (1, 2, 0, 0).
        Vec4 vector{0};
        for (size_t index = 0; index < list.size(); ++index)
          vector[static_cast<int>(index)] = list[index].get<float>();
        material->Set(uniform, vector);
      }
    } else {
      // Unknown names are refused, not skipped; "values" that is not an object ends up here too.
      throw FormatError(Format("{0}: a material has \"shader\", \"texture\" and \"values\", not \"{1}\".", file, name));
    }
  }
  return material;
}

} // namespace Engine
