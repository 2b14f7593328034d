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

std::shared_ptr<const Material> Material::Load(std::string_view key) {
  const auto text = Resources::LoadText(key);
  if (!text) return nullptr;
  const Json json = ParseJson(*text, JsonComments::Allowed);
  auto material = std::make_shared<Material>();
  material->shader = json.value("shader", "Sprite");
  for (const auto& [name, value] : json.value("values", Json::object()).items()) {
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
