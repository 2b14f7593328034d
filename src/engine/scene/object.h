#pragma once

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/type_name.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Component;
class Scene;

/// A named node of a scene tree: a place (position, rotation and scale relative to its parent), children in order,
/// and components. An object is active when it and all of its parents are. Objects live in a scene, or in a template,
/// where they get no callbacks. Create them with `CreateObject` or `Instantiate`, end them with `Destroy`.
class Object final : public Tracked {
public:
  ~Object() override;

  const std::string& Name() const { return name; }
  void SetName(std::string value) { name = std::move(value); }

  // Activity.
  bool IsActiveSelf() const { return activeSelf; }
  bool IsActiveInHierarchy() const;
  /// Runs `OnCreate`, `OnEnable` or `OnDisable` of the components that this turns on or off, before returning.
  void SetActive(bool active);

  /// The scene the object lives in, or null in a template.
  Scene* GetScene() const { return scene; }
  bool IsTemplate() const { return scene == nullptr; }
  bool IsDestroyed() const { return destroyed; }

  int Layer() const { return layer; }
  void SetLayer(int value) { layer = value; }

  // The tree.
  Object* Parent() const { return parent; }
  Object& Root();
  const std::vector<std::unique_ptr<Object>>& Children() const { return children; }
  int ChildCount() const { return static_cast<int>(children.size()); }
  Object& Child(int index) const { return *children.at(index); }

  /// The descendant at a path of names such as "Panel/Title"; null if there is none.
  Object* Find(std::string_view path) const;

  /// Moves this object under `newParent` (null: the root of its scene), as the last child. With `keepWorld` it stays
  /// where it is on screen; otherwise its local place is kept.
  void SetParent(Object* newParent, bool keepWorld = true);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  bool IsChildOf(const Object& ancestor) const;

  /// "Root/Parent/Name", for messages.
  std::string Path() const;
  std::string ToString() const { return name; }

  // The place.
  Vec3 LocalPosition() const { return localPosition; }
  Quat LocalRotation() const { return localRotation; }
  Vec3 LocalScale() const { return localScale; }
  void SetLocalPosition(Vec3 value);
  void SetLocalRotation(Quat value);
  void SetLocalScale(Vec3 value);
  Vec3 LocalEulerAngles() const { return ToEuler(localRotation); }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(FromEuler(degrees)); }

  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Quat Rotation() const;
  void SetRotation(Quat world);
  /// The scale from this object's space to the world's, ignoring rotation.
  Vec3 LossyScale() const;

  /// From this object's space to its parent's, and to the world's.
  Mat4 LocalMatrix() const;
  const Mat4& WorldMatrix() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  // Components.
  template <class T, class... Arguments>
  T& AddComponent(Arguments&&... arguments);
  Component& AddComponent(std::unique_ptr<Component> component);

  /// The first component that is a `T`, or null. `T` may be an interface.
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  /// This object's own, then its descendants', depth first; inactive ones only if asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

  /// The version of the place: grows whenever this object or one of its parents moves.
  uint64_t PlaceVersion() const;

private:
  friend class Scene;
  friend class ObjectAccess;

  Object() = default;

  void MarkMoved();
  void Propagate(bool becameActive);

  std::string name;
  bool activeSelf = true;
  bool destroyed = false;
  int layer = 0;
  Scene* scene = nullptr;
  Object* parent = nullptr;
  std::vector<std::unique_ptr<Object>> children;
  std::vector<std::unique_ptr<Component>> components;

  Vec3 localPosition{0};
  Quat localRotation = noRotation;
  Vec3 localScale{1};
  mutable Mat4 world{1};
  mutable uint64_t worldVersion = 0;
  uint64_t placeVersion = 1;
};

/// Makes an empty active object, under `parent` or at the root of the active scene.
Ref<Object> CreateObject(std::string name, Object* parent = nullptr);

/// Ends the object, with its children and components, at the end of the frame, or after `delay` seconds of scaled time.
/// It stays usable until then.
void Destroy(Object* object, float delay = 0);
void Destroy(Component* component);

/// The first active object of any loaded scene with this name, or path of names ("Canvas/Panel"), or null.
Object* FindObject(std::string_view nameOrPath);

/// `dynamic_cast<T*>` of a component, made quick for the many lookups that fail.
template <class T, class From>
T* ComponentCast(From* component);

/// The active components of a type in all loaded scenes, in tree order, inactive ones only if asked.
template <class T>
std::vector<T*> FindComponents(bool includeInactive = false);
template <class T>
T* FindComponent(bool includeInactive = false) {
  const auto found = FindComponents<T>(includeInactive);
  return found.empty() ? nullptr : found.front();
}

/// Grows each time that a component or an object joins or leaves a tree, or an object moves to another parent: what
/// was found by walking up or down the trees holds while it stays the same.
uint64_t TreeVersion();

/// Each object of the loaded scenes, depth first, in scene order.
std::vector<Object*> AllObjects(bool includeInactive);

} // namespace Engine

#include "engine/scene/object_inl.h"
