#include "engine/render/drawing.h"

#include "engine/assets/resources.h"
#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/json.h"

#include <algorithm>

namespace Engine {

void DrawList::AddQuad(std::shared_ptr<const Texture> texture, const std::array<Vec3, 4>& corners, Vec2 uvMin,
                       Vec2 uvMax, Color color, std::optional<Rect> clip) {
  DrawItem item{.texture = std::move(texture), .clip = clip};
  item.vertices = {{corners[0], {uvMin.x, uvMin.y}, color},
                   {corners[1], {uvMax.x, uvMin.y}, color},
                   {corners[2], {uvMax.x, uvMax.y}, color},
                   {corners[3], {uvMin.x, uvMax.y}, color}};
  items.push_back(std::move(item));
}

namespace Drawables {

namespace {

std::vector<Drawable*>& List() {
  static auto& list = *new std::vector<Drawable*>;
  return list;
}

} // namespace

void Add(Drawable& drawable) {
  auto& list = List();
  if (std::ranges::find(list, &drawable) == list.end()) list.push_back(&drawable);
}

void Remove(Drawable& drawable) {
  std::erase(List(), &drawable);
}

const std::vector<Drawable*>& All() {
  return List();
}

} // namespace Drawables

bool DrawsBefore(const DrawOrder& a, const DrawOrder& b) {
  if (a.layer != b.layer) return a.layer < b.layer;
  if (a.order != b.order) return a.order < b.order;
  if (a.depth != b.depth) return a.depth > b.depth;
  if (a.group != b.group) return a.group < b.group;
  if (a.innerLayer != b.innerLayer) return a.innerLayer < b.innerLayer;
  if (a.innerOrder != b.innerOrder) return a.innerOrder < b.innerOrder;
  return a.innerDepth > b.innerDepth;
}

void Material::Set(std::string_view name, Vec4 value) {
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

std::shared_ptr<const Material> Material::Load(std::string_view key) {
  const auto text = Resources::LoadText(key);
  if (!text) return nullptr;
  const Json json = ParseJson(*text, JsonComments::Allowed);
  auto material = std::make_shared<Material>();
  material->shader = json.value("shader", "Sprite");
  if (json.contains("texture")) {
    const std::string texture = json["texture"].get<std::string>();
    material->texture = Texture::Load(texture);
    if (!material->texture) throw FormatError(Format("{0}: there is no texture {1}.", std::string(key), texture));
  }
  // Held here: the items of a temporary would not outlive the loop's first step.
  const Json values = json.value("values", Json::object());
  for (const auto& [name, value] : values.items()) {
    if (!value.is_array() || value.empty() || value.size() > 4) {
      throw FormatError(Format("{0}: the value {1} takes one to four numbers.", std::string(key), name));
    }
    Vec4 numbers{0};
    for (size_t index = 0; index < value.size(); ++index)
      numbers[static_cast<int>(index)] = value[index].get<float>();
    material->values.emplace_back(name, numbers);
  }
  return material;
}

} // namespace Engine
