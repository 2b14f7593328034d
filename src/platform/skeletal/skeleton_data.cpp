/*
 * Reads a skeleton's JSON into bones, slots, skins and animations, and looks them up by name. The
 * sections are read in that order because each one refers to names from earlier ones: slots to
 * bones, skins to slots, animations to bones. Names become list indices on the way, so the runtime
 * can index directly. The small readers at the top check types and throw FormatError, and Parse
 * adds the skeleton's name and the place it had reached.
 */
#include "platform/skeletal/skeleton_data.h"

#include "engine/assets/resources.h"
#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/json.h"

namespace Skeletal {

namespace {

using Engine::FormatError;
using Engine::Json;

// Only an absent member gives the fallback. A member that is there with another type, null
// included, is an error.
float Number(const Json& object, const char* member, float fallback) {
  const auto found = object.find(member);
  if (found == object.end()) return fallback;
  if (!found->is_number()) throw FormatError(Engine::Format("\"{0}\" must be a number", member));
  return found->get<float>();
}

// Unlike Number there is no fallback, so callers with an optional text check that the member
// exists first.
std::string Text(const Json& object, const char* member) {
  const auto found = object.find(member);
  if (found == object.end() || !found->is_string()) {
    throw FormatError(Engine::Format("\"{0}\" must be a text", member));
  }
  return found->get<std::string>();
}

template <class T>
std::vector<T> Numbers(const Json& object, const char* member) {
  const auto found = object.find(member);
  if (found == object.end() || !found->is_array()) {
    throw FormatError(Engine::Format("\"{0}\" must be a list of numbers", member));
  }
  std::vector<T> numbers;
  for (const Json& number : *found) {
    if (!number.is_number()) throw FormatError(Engine::Format("\"{0}\" must be a list of numbers", member));
    numbers.push_back(number.get<T>());
  }
  return numbers;
}

// Returns a reference, into the document or to the one static empty object, so a caller can loop
// over it without a copy. An absent member then simply means no turns of the loop.
const Json& Members(const Json& object, const char* member) {
  static const Json none = Json::object();
  const auto found = object.find(member);
  if (found == object.end()) return none;
  if (!found->is_object()) throw FormatError(Engine::Format("\"{0}\" must be an object", member));
  return *found;
}

const Json& List(const Json& object, const char* member) {
  static const Json none = Json::array();
  const auto found = object.find(member);
  if (found == object.end()) return none;
  if (!found->is_array()) throw FormatError(Engine::Format("\"{0}\" must be a list", member));
  return *found;
}

// The name is the key under which the skin lists the attachment. Both kinds are returned with
// usable geometry but no region; SetRegion replaces the sizes assumed here.
std::shared_ptr<Attachment> ReadAttachment(const std::string& name, const Json& json) {
  const std::string type = json.contains("type") ? Text(json, "type") : "region";
  if (type == "region") {
    auto region = std::make_shared<RegionAttachment>(name);
    region->x = Number(json, "x", 0);
    region->y = Number(json, "y", 0);
    region->rotation = Number(json, "rotation", 0);
    region->scaleX = Number(json, "scaleX", 1);
    region->scaleY = Number(json, "scaleY", 1);
    region->width = Number(json, "width", 0);
    region->height = Number(json, "height", 0);
    // Until a region is given, the picture is taken to fill the rectangle untrimmed.
    region->regionWidth = region->regionOriginalWidth = region->width;
    region->regionHeight = region->regionOriginalHeight = region->height;
    // Needed here because the corners are derived from the fields above and do not follow them by
    // themselves.
    region->UpdateOffset();
    return region;
  }
  if (type == "mesh") {
    auto mesh = std::make_shared<MeshAttachment>(name);
    mesh->width = Number(json, "width", 0);
    mesh->height = Number(json, "height", 0);
    mesh->vertices = Numbers<float>(json, "vertices");
    mesh->regionUvs = Numbers<float>(json, "uvs");
    mesh->triangles = Numbers<uint32_t>(json, "triangles");
    // Both lists hold x, y pairs: a mesh with 4 vertices has 8 numbers in each. UpdateUvs and
    // WorldVertices each size their result from one of these lists, so equal lengths keep
    // positions and texture coordinates paired.
    if (mesh->vertices.size() % 2 != 0 || mesh->vertices.size() != mesh->regionUvs.size()) {
      throw FormatError("a mesh needs one pair of uvs for each pair of vertex coordinates");
    }
    if (mesh->triangles.size() % 3 != 0) throw FormatError("a mesh's triangles come in threes");
    for (const uint32_t corner : mesh->triangles) {
      // Two numbers make one vertex, so 8 numbers allow the corners 0 to 3.
      if (corner >= mesh->vertices.size() / 2) throw FormatError("a triangle names a vertex that the mesh lacks");
    }
    mesh->regionWidth = mesh->regionOriginalWidth = mesh->width;
    mesh->regionHeight = mesh->regionOriginalHeight = mesh->height;
    // Gives the texture coordinates one pair per vertex from the start. The region's own
    // coordinates are still 0, so they all come out as 0.
    mesh->UpdateUvs();
    return mesh;
  }
  throw FormatError(Engine::Format("unknown attachment type \"{0}\"", type));
}

Curve ReadCurve(const Json& key) {
  if (!key.contains("curve")) return Curve::Linear;
  const std::string curve = Text(key, "curve");
  if (curve == "linear") return Curve::Linear;
  if (curve == "smooth") return Curve::Smooth;
  if (curve == "stepped") return Curve::Stepped;
  throw FormatError(Engine::Format("unknown curve \"{0}\"", curve));
}

// Reads the keys of one property of one bone. Rotation uses only the first value of a key;
// translation and scale use both, for x and y.
BoneTimeline ReadTimeline(int bone, BoneTimeline::Property property, const Json& keys) {
  BoneTimeline timeline{.bone = bone, .property = property};
  const bool scale = property == BoneTimeline::Property::Scale;
  for (const Json& key : keys) {
    if (!key.is_object()) throw FormatError("a key must be an object");
    Key read{.time = Number(key, "time", 0), .curve = ReadCurve(key)};
    if (property == BoneTimeline::Property::Rotate) {
      read.a = Number(key, "angle", 0);
    } else {
      // An axis left out reads 1 for a scale and 0 for a translation.
      read.a = Number(key, "x", scale ? 1.0f : 0.0f);
      read.b = Number(key, "y", scale ? 1.0f : 0.0f);
    }
    // Equal times are allowed: 0, 0.5, 0.5 passes, while 0, 0.5, 0.2 is refused. A key without a
    // time counts as 0, so it cannot follow a later one.
    if (!timeline.keys.empty() && read.time < timeline.keys.back().time) {
      throw FormatError("keys must be in time order");
    }
    timeline.keys.push_back(read);
  }
  return timeline;
}

} // namespace

// Builds the whole skeleton or throws; a partly read one is never returned. The name goes into the
// data before reading starts, because both handlers below put it into their messages.
std::shared_ptr<const SkeletonData> SkeletonData::Parse(std::string_view text, std::string name) {
  auto data = std::make_shared<SkeletonData>();
  data->name = std::move(name);
  // Declared outside the try block so that the handlers can see it. Each section updates it before
  // reading an entry, with indices counted from 0.
  std::string place = "the top";
  try {
    const Json json = Engine::ParseJson(text, Engine::JsonComments::Allowed);
    if (!json.is_object()) throw FormatError("a skeleton is an object");

    for (const Json& bone : List(json, "bones")) {
      place = Engine::Format("bone {0}", data->bones.size());
      BoneData read{.name = Text(bone, "name"), .index = int(data->bones.size())};
      // The bone is not in the list yet, so a match means an earlier bone has the same name.
      if (data->FindBoneIndex(read.name) >= 0) throw FormatError(Engine::Format("{0} appears twice", read.name));
      if (bone.contains("parent")) {
        // Only bones already read can be found, so a parent's index is lower than its child's, and
        // a bone cannot be its own parent. The Skeleton constructor and its UpdateWorldTransform,
        // which run through the bones once in order, depend on this.
        read.parent = data->FindBoneIndex(Text(bone, "parent"));
        if (read.parent < 0) throw FormatError("the parent must come before the bone");
      }
      read.x = Number(bone, "x", 0);
      read.y = Number(bone, "y", 0);
      read.rotation = Number(bone, "rotation", 0);
      read.scaleX = Number(bone, "scaleX", 1);
      read.scaleY = Number(bone, "scaleY", 1);
      read.length = Number(bone, "length", 0);
      data->bones.push_back(std::move(read));
    }

    for (const Json& slot : List(json, "slots")) {
      place = Engine::Format("slot {0}", data->slots.size());
      SlotData read{.name = Text(slot, "name"), .index = int(data->slots.size())};
      if (data->FindSlotIndex(read.name) >= 0) throw FormatError(Engine::Format("{0} appears twice", read.name));
      // Bones are complete by now, so a slot may name any of them. The Skeleton constructor uses
      // this index without a check of its own, which is why -1 must not get through.
      read.bone = data->FindBoneIndex(Text(slot, "bone"));
      if (read.bone < 0) throw FormatError("no such bone");
      if (slot.contains("color")) {
        const auto color = Engine::Color::Parse(Text(slot, "color"));
        if (!color) throw FormatError("a colour reads #RRGGBB or #RRGGBBAA");
        read.color = *color;
      }
      // Null means the same as leaving the member out: the slot shows nothing in the setup pose.
      // The contains check has to come first, since indexing a constant object needs an existing
      // member.
      if (slot.contains("attachment") && !slot["attachment"].is_null()) read.attachmentName = Text(slot, "attachment");
      data->slots.push_back(std::move(read));
    }

    for (const Json& skin : List(json, "skins")) {
      place = Engine::Format("skin {0}", data->skins.size());
      auto read = std::make_shared<Skin>(Text(skin, "name"));
      for (const auto& [slotName, attachments] : Members(skin, "attachments").items()) {
        const int slot = data->FindSlotIndex(slotName);
        if (slot < 0) throw FormatError(Engine::Format("no such slot as {0}", slotName));
        if (!attachments.is_object())
          throw FormatError(Engine::Format("the attachments of {0} are an object", slotName));
        for (const auto& [attachmentName, attachment] : attachments.items()) {
          place = Engine::Format("skin {0}, slot {1}, attachment {2}", read->Name(), slotName, attachmentName);
          if (!attachment.is_object()) throw FormatError("an attachment is an object");
          // The key pairs the slot's index with the attachment's name, as Skeleton::GetAttachment
          // asks for it. The same name can therefore stand for different attachments in different
          // slots.
          read->Set({slot, attachmentName}, ReadAttachment(attachmentName, attachment));
        }
      }
      data->skins.push_back(std::move(read));
    }

    for (const auto& [animationName, animation] : Members(json, "animations").items()) {
      place = Engine::Format("animation {0}", animationName);
      // One flat list for the whole animation: a bone with both rotate and scale adds two
      // timelines, each carrying the bone's index.
      std::vector<BoneTimeline> timelines;
      for (const auto& [boneName, properties] : Members(animation, "bones").items()) {
        const int bone = data->FindBoneIndex(boneName);
        if (bone < 0) throw FormatError(Engine::Format("no such bone as {0}", boneName));
        for (const auto& [property, keys] : properties.items()) {
          place = Engine::Format("animation {0}, bone {1}, {2}", animationName, boneName, property);
          if (!keys.is_array()) throw FormatError("keys come in a list");
          if (property == "rotate") {
            timelines.push_back(ReadTimeline(bone, BoneTimeline::Property::Rotate, keys));
          } else if (property == "translate") {
            timelines.push_back(ReadTimeline(bone, BoneTimeline::Property::Translate, keys));
          } else if (property == "scale") {
            timelines.push_back(ReadTimeline(bone, BoneTimeline::Property::Scale, keys));
          } else {
            // An unknown property stops the load, so a misspelt one is reported and not skipped.
            throw FormatError("a bone animates rotate, translate and scale");
          }
        }
      }
      data->animations.emplace_back(animationName, std::move(timelines));
    }
  } catch (const FormatError& error) {
    // A wrong parent on the third bone, for example, is reported with the skeleton's name and
    // "bone 2".
    throw FormatError(Engine::Format("Skeleton {0}, {1}: {2}", data->name, place, error.what()));
  } catch (const Json::exception& error) {
    // Errors from the JSON library are turned into the same type, so a caller needs to catch only
    // FormatError for bad content.
    throw FormatError(Engine::Format("Skeleton {0}, {1}: {2}", data->name, place, error.what()));
  }
  return data;
}

// Null means that no text was found under the key; text that is found but malformed throws from
// Parse. The full key becomes the skeleton's name.
std::shared_ptr<const SkeletonData> SkeletonData::Load(std::string_view key) {
  const auto text = Engine::Resources::LoadText(key);
  return text ? Parse(*text, std::string(key)) : nullptr;
}

// Parse calls this while the list is still growing, so it also tells whether a name is taken. Each
// index equals the slot's position in the list.
int SkeletonData::FindSlotIndex(std::string_view slotName) const {
  for (const SlotData& slot : slots) {
    if (slot.name == slotName) return slot.index;
  }
  return -1;
}

int SkeletonData::FindBoneIndex(std::string_view boneName) const {
  for (const BoneData& bone : bones) {
    if (bone.name == boneName) return bone.index;
  }
  return -1;
}

// The pointer leads into this object's own list, so it is valid only as long as the skeleton data
// lives.
const Animation* SkeletonData::FindAnimation(std::string_view animationName) const {
  for (const Animation& animation : animations) {
    if (animation.Name() == animationName) return &animation;
  }
  return nullptr;
}

} // namespace Skeletal
