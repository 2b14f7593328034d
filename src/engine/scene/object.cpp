/*
 * Keeps the trees of objects: their order, activity and places, and the controlled end of objects
 * and components. Parents own children and objects own components through unique pointers, so a
 * move detaches the pointer from one list and hands it to another. Tree building in ObjectAccess
 * runs no callbacks; Activate, SetActive and AddComponent run them afterwards through Propagate or
 * TurnOn. Destroy only queues a request, RunDue carries it out, and ReleaseEnded frees the memory
 * of ended objects. Two counters tell caches when the shape of a tree or a place has changed.
 */
#include "engine/scene/object.h"

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/object_access.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace Engine {

namespace {

// Raised when objects or components join or leave a list, but not when siblings change order. It
// starts at 1, so a stored 0 never matches.
constinit uint64_t treeVersion = 1;

// One counter for all objects, so each new stamp is larger than every stamp given before it,
// whichever object moved.
constinit uint64_t lastPlaceVersion = 1;

/// The components of a tree, parents first, that a change of activity reaches: only objects whose own flag is on.
void CollectReached(Object& object, std::vector<Ref<Component>>& found) {
  // Refs rather than plain pointers, because the callbacks that run over this list may end
  // components further along it.
  for (const auto& component : object.Components())
    found.emplace_back(component.get());
  for (const auto& child : object.Children()) {
    // A child whose own flag is off is inactive whatever happens above it, so its whole subtree is
    // left out.
    if (child->IsActiveSelf()) CollectReached(*child, found);
  }
}

// Brings a component to life as far as its object allows. OnCreate runs once, even for a disabled
// component, while enabling also needs the component's own flag. Calling this again for a live
// component does nothing.
void TurnOn(Component& component) {
  Object& object = component.GetObject();
  // Propagate works from a list made earlier, so a callback of a previous component may have
  // changed the object since.
  if (object.IsDestroyed() || object.IsTemplate() || !object.IsActiveInHierarchy()) return;
  if (!ObjectAccess::IsCreated(component)) {
    // Marked before the call, so that activity changes made inside OnCreate cannot run it a second
    // time.
    ObjectAccess::Created(component);
    Log::Guarded([&] { ObjectAccess::Create(component); });
  }
  // OnCreate may have disabled it, or turned the object off.
  if (component.IsEnabled() && !ObjectAccess::IsLive(component) && object.IsActiveInHierarchy() &&
      !object.IsDestroyed()) {
    ObjectAccess::Enable(component);
  }
}

void TurnOff(Component& component, bool objectWentOff) {
  if (ObjectAccess::IsLive(component)) ObjectAccess::Disable(component);
  // Routines belong to the object's activity: disabling the component alone leaves them running.
  if (objectWentOff) component.StopAllRoutines();
}

// A queued request with one of the two refs set. If the target ends in another way first, the ref
// is empty when the request falls due.
struct PendingDestroy {
  Ref<Object> object;
  Ref<Component> component;
  double due;
};

std::vector<PendingDestroy>& PendingDestroys() {
  // Allocated once and never freed, so the list stays usable while other static objects are being
  // destroyed.
  static auto& pending = *new std::vector<PendingDestroy>;
  return pending;
}

/// Ended objects and scenes whose memory waits for the end of the frame.
std::vector<std::shared_ptr<void>>& Ended() {
  static auto& ended = *new std::vector<std::shared_ptr<void>>;
  return ended;
}

// Lists parents before their children. Without inactive objects, it stops at any object whose own
// flag is off; the parents of the starting object are not looked at.
void CollectObjects(Object& object, bool includeInactive, std::vector<Object*>& found) {
  if (!includeInactive && !object.IsActiveSelf()) return;
  found.push_back(&object);
  for (const auto& child : object.Children())
    CollectObjects(*child, includeInactive, found);
}

} // namespace

Object::~Object() {
  // Children first, then the components, each expired before its memory goes.
  children.clear();
  for (auto& component : components)
    component.reset();
}

bool Object::IsActiveInHierarchy() const {
  for (const Object* at = this; at; at = at->parent) {
    if (!at->activeSelf) return false;
  }
  return true;
}

void Object::SetActive(bool active) {
  if (activeSelf == active) return;
  const bool wasActive = IsActiveInHierarchy();
  activeSelf = active;
  // Callbacks follow the activity in the hierarchy, not the flag: turning on a child of an
  // inactive parent only stores the flag, and the child wakes when the parent does. Templates have
  // no scene and only store it too.
  if (scene && !destroyed && wasActive != IsActiveInHierarchy()) Propagate(active);
}

// Collects first and calls afterwards, since callbacks may change the tree. The starting object is
// taken without a look at its flag, which SetActive(false) has already cleared.
void Object::Propagate(bool becameActive) {
  std::vector<Ref<Component>> reached;
  CollectReached(*this, reached);
  for (const Ref<Component>& component : reached) {
    if (Component* live = component.Get()) becameActive ? TurnOn(*live) : TurnOff(*live, true);
  }
}

Object& Object::Root() {
  Object* at = this;
  while (at->parent)
    at = at->parent;
  return *at;
}

// Takes one name per round: "Panel/Title" looks for a child Panel, then for Title below it. The
// first child with a matching name wins and there is no going back, so a second Panel is not tried
// when the first has no Title. An empty path gives the object itself, and inactive children are
// found too.
Object* Object::Find(std::string_view path) const {
  const Object* at = this;
  while (!path.empty() && at) {
    const size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    const Object* next = nullptr;
    for (const auto& child : at->children) {
      if (child->name == step) {
        next = child.get();
        break;
      }
    }
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Object*>(at);
}

void Object::SetParent(Object* newParent, bool keepWorld) {
  if (newParent == parent && newParent) {
    SetAsLastSibling();
    return;
  }
  // The walk begins at the new parent itself, so an object cannot be put under itself either.
  for (const Object* at = newParent; at; at = at->parent) {
    if (at == this) throw InvalidOperation(Format("{0} cannot become a child of its own child.", Path()));
  }
  // A copy, because WorldMatrix returns the cached matrix, which changes once the object has a new
  // parent.
  const Mat4 worldBefore = WorldMatrix();
  const bool wasActive = IsActiveInHierarchy();
  Scene* const targetScene = newParent ? newParent->scene : scene;
  // The root of a template is already at the top, so there is nothing to move.
  if (!newParent && !targetScene && !parent) return;
  if (!newParent && !targetScene) throw InvalidOperation(Format("{0} is in a template and cannot leave it.", Path()));
  // A template never runs, so what runs cannot join one.
  if (scene && !targetScene) throw InvalidOperation(Format("{0} cannot move into a template.", Path()));

  // The checks above come before this, so a refused move leaves the tree as it was. From here
  // until it is added again, this pointer alone owns the object.
  std::unique_ptr<Object> self = ObjectAccess::Detach(*this);
  if (newParent) {
    ObjectAccess::AddChild(*newParent, std::move(self));
  } else {
    ObjectAccess::AddRoot(*targetScene, std::move(self));
  }
  if (scene != targetScene) ObjectAccess::SetScene(*this, targetScene);

  if (keepWorld) {
    const Mat4 parentWorld = parent ? parent->WorldMatrix() : Mat4(1);
    // Solves parentWorld * local = worldBefore. Under a parent at x = 10 with scale 2, an object
    // at world x = 14 with world scale 1 gets local x = 2 and local scale 0.5.
    const Mat4 local = glm::inverse(parentWorld) * worldBefore;
    localPosition = Vec3(local[3]);
    Vec3 scale{glm::length(Vec3(local[0])), glm::length(Vec3(local[1])), glm::length(Vec3(local[2]))};
    // Lengths lose the sign, so a negative determinant, which means a mirrored matrix, is put on x
    // whichever axis was mirrored. A scale of (1, -1, 1) becomes (-1, 1, 1) with a half turn about
    // z, which is the same matrix.
    if (glm::determinant(Mat4(local)) < 0) scale.x = -scale.x;
    localScale = scale;
    const glm::mat3 rotation(Vec3(local[0]) / (scale.x == 0 ? 1 : scale.x),
                             Vec3(local[1]) / (scale.y == 0 ? 1 : scale.y),
                             Vec3(local[2]) / (scale.z == 0 ? 1 : scale.z));
    localRotation = glm::normalize(glm::quat_cast(rotation));
  }
  // The local fields were written directly, so the cached matrices here and below must be made
  // stale.
  MarkMoved();
  if (scene && !destroyed && wasActive != IsActiveInHierarchy()) Propagate(!wasActive);
}

int Object::SiblingIndex() const {
  const auto& siblings = parent ? parent->children : scene ? scene->Roots() : children;
  for (size_t index = 0; index < siblings.size(); ++index) {
    if (siblings[index].get() == this) return static_cast<int>(index);
  }
  return 0;
}

// The index counts among the other siblings, since the object is taken out first: in A, B, C,
// moving A to 1 gives B, A, C. Negative values mean first, and values past the end mean last.
void Object::SetSiblingIndex(int index) {
  auto* siblings = parent ? &parent->children : scene ? &ObjectAccess::Roots(*scene) : nullptr;
  if (!siblings) return;
  const auto at = std::ranges::find_if(*siblings, [&](const auto& sibling) { return sibling.get() == this; });
  std::unique_ptr<Object> self = std::move(*at);
  siblings->erase(at);
  const size_t position = std::clamp<size_t>(index < 0 ? 0 : index, 0, siblings->size());
  siblings->insert(siblings->begin() + static_cast<ptrdiff_t>(position), std::move(self));
  MarkMoved();
}

// An object counts as a child of itself.
bool Object::IsChildOf(const Object& ancestor) const {
  for (const Object* at = this; at; at = at->parent) {
    if (at == &ancestor) return true;
  }
  return false;
}

std::string Object::Path() const {
  return parent ? parent->Path() + "/" + name : name;
}

// Descendants are not touched; they notice the move through PlaceVersion.
void Object::MarkMoved() {
  placeVersion = ++lastPlaceVersion;
}

// The newest stamp on the way up to the root. If a child was stamped 5 and its parent then moves
// and gets 7, the child's version becomes 7 and its matrix cached at 5 is out of date.
uint64_t Object::PlaceVersion() const {
  return parent ? std::max(placeVersion, parent->PlaceVersion()) : placeVersion;
}

void Object::SetLocalPosition(Vec3 value) {
  localPosition = value;
  MarkMoved();
}

void Object::SetLocalRotation(Quat value) {
  localRotation = value;
  MarkMoved();
}

void Object::SetLocalScale(Vec3 value) {
  localScale = value;
  MarkMoved();
}

Mat4 Object::LocalMatrix() const {
  Mat4 matrix = glm::translate(Mat4(1), localPosition) * glm::mat4_cast(localRotation);
  return glm::scale(matrix, localScale);
}

// Recomputes only when the version differs from that of the cached matrix. The returned reference
// is to that cache, so copy it to keep a value across a move.
const Mat4& Object::WorldMatrix() const {
  const uint64_t version = PlaceVersion();
  if (worldVersion != version) {
    world = parent ? parent->WorldMatrix() * LocalMatrix() : LocalMatrix();
    worldVersion = version;
  }
  return world;
}

Vec3 Object::Position() const {
  return Vec3(WorldMatrix()[3]);
}

void Object::SetPosition(Vec3 value) {
  SetLocalPosition(parent ? parent->InverseTransformPoint(value) : value);
}

Quat Object::Rotation() const {
  return parent ? parent->Rotation() * localRotation : localRotation;
}

// Takes the parent's turn off first: under a parent turned 90 degrees about y, a world turn of 90
// degrees about y is stored as no local turn.
void Object::SetRotation(Quat value) {
  SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * value : value);
}

Vec3 Object::LossyScale() const {
  return parent ? parent->LossyScale() * localScale : localScale;
}

Vec3 Object::TransformPoint(Vec3 local) const {
  return Vec3(WorldMatrix() * Vec4(local, 1));
}

Vec3 Object::InverseTransformPoint(Vec3 point) const {
  return Vec3(glm::inverse(WorldMatrix()) * Vec4(point, 1));
}

Component& Object::AddComponent(std::unique_ptr<Component> component) {
  // Attached before any callback, so that OnCreate can already reach its object. On an inactive
  // object or in a template no callback runs here.
  Component& added = ObjectAccess::Attach(*this, std::move(component));
  if (scene && !destroyed && IsActiveInHierarchy()) TurnOn(added);
  return added;
}

// Access for the engine.

std::unique_ptr<Object> ObjectAccess::New(std::string name) {
  // The constructor is private, so std::make_unique cannot call it.
  std::unique_ptr<Object> object(new Object);
  object->name = std::move(name);
  return object;
}

Object& ObjectAccess::AddChild(Object& parent, std::unique_ptr<Object> child) {
  ++treeVersion;
  child->parent = &parent;
  child->scene = parent.scene;
  child->MarkMoved();
  return *parent.children.emplace_back(std::move(child));
}

Component& ObjectAccess::Attach(Object& object, std::unique_ptr<Component> component) {
  ++treeVersion;
  component->object = &object;
  return *object.components.emplace_back(std::move(component));
}

void ObjectAccess::AddRoot(Scene& scene, std::unique_ptr<Object> root) {
  ++treeVersion;
  root->parent = nullptr;
  root->MarkMoved();
  Object& added = *scene.roots.emplace_back(std::move(root));
  SetScene(added, &scene);
}

// Finds the object through its parent or scene, so both must still be right when this is called.
// It clears the parent but leaves the scene pointer alone.
std::unique_ptr<Object> ObjectAccess::Detach(Object& object) {
  auto& siblings = object.parent ? object.parent->children : Roots(*object.scene);
  const auto at = std::ranges::find_if(siblings, [&](const auto& sibling) { return sibling.get() == &object; });
  if (at == siblings.end()) throw InvalidOperation(Format("{0} is not where it should be.", object.Path()));
  ++treeVersion;
  std::unique_ptr<Object> detached = std::move(*at);
  siblings.erase(at);
  detached->parent = nullptr;
  return detached;
}

void ObjectAccess::SetScene(Object& tree, Scene* scene) {
  tree.scene = scene;
  for (const auto& child : tree.children)
    SetScene(*child, scene);
}

// Wakes a tree that was built without callbacks. TurnOn passes over what has already been done, so
// nothing is created twice.
void ObjectAccess::Activate(Object& tree) {
  if (tree.scene && !tree.destroyed && tree.IsActiveInHierarchy()) tree.Propagate(true);
}

// Works in passes over the whole tree: disable, mark as destroyed, call OnDestroy, then detach and
// empty the refs. All objects are marked before the first OnDestroy, so none of them can be turned
// on again from there, and a nested call for one of them returns at once.
void ObjectAccess::DestroyNow(Object& object) {
  if (object.destroyed) return;
  if (object.scene && object.IsActiveInHierarchy()) object.Propagate(false);

  std::vector<Ref<Component>> all;
  std::vector<Object*> objects;
  CollectObjects(object, true, objects);
  for (Object* each : objects) {
    each->destroyed = true;
    for (const auto& component : each->components)
      all.emplace_back(component.get());
  }
  for (const Ref<Component>& component : all) {
    if (Component* live = component.Get()) {
      live->StopAllRoutines();
      // Components that never got OnCreate get no OnDestroy.
      if (live->created) Log::Guarded([&] { live->OnDestroy(); });
    }
  }
  // OnDestroy may have moved it, so it is looked for where it is now. Its refs empty at once; its memory waits for the
  // end of the frame, so that a call running on one of its components (one that ended its own scene) can return.
  if (object.parent || object.scene) {
    std::unique_ptr<Object> owned = Detach(object);
    objects.clear();
    // Collected again from the detached tree, because OnDestroy may have added or removed objects.
    CollectObjects(*owned, true, objects);
    for (Object* each : objects) {
      each->Expire();
      for (const auto& component : each->components) {
        component->Expire();
        LiveComponents::Remove(*component);
      }
    }
    Destruction::KeepUntilFrameEnd(std::move(owned));
  }
}

// Stops the routines even though the object may stay active. The component's memory goes with its
// list entry, not at the end of the frame, so the reference is dead after the erase.
void ObjectAccess::DestroyNow(Component& component) {
  TurnOff(component, true);
  if (component.created) Log::Guarded([&] { component.OnDestroy(); });
  auto& list = component.object->components;
  // Looked up only after OnDestroy, which may have changed the list.
  const auto at = std::ranges::find_if(list, [&](const auto& each) { return each.get() == &component; });
  if (at != list.end()) list.erase(at);
  ++treeVersion;
}

Ref<Object> CreateObject(std::string name, Object* parent) {
  std::unique_ptr<Object> object = ObjectAccess::New(std::move(name));
  Object* made = object.get();
  if (parent) {
    ObjectAccess::AddChild(*parent, std::move(object));
  } else {
    Scene* scene = Scenes::Active();
    if (!scene) scene = &Scenes::Create("Untitled");
    ObjectAccess::AddRoot(*scene, std::move(object));
  }
  ObjectAccess::Activate(*made);
  return made;
}

void Destroy(Object* object, float delay) {
  if (!object || object->IsDestroyed()) return;
  // A negative delay counts as none. Repeated requests are all kept: after Destroy(object, 2) and
  // then Destroy(object), the second is carried out first and the other later finds an empty ref.
  PendingDestroys().push_back({.object = object, .due = Time::ScaledTime() + std::max(delay, 0.0f)});
}

void Destroy(Component* component) {
  if (!component) return;
  PendingDestroys().push_back({.component = component, .due = Time::ScaledTime()});
}

void Destruction::RunDue() {
  auto& pending = PendingDestroys();
  // Destroying may ask for more; those wait for the next frame.
  std::vector<PendingDestroy> due;
  // Due entries leave the queue before any callback runs, since callbacks may add to it.
  std::erase_if(pending, [&](PendingDestroy& entry) {
    if (entry.due > Time::ScaledTime()) return false;
    due.push_back(std::move(entry));
    return true;
  });
  for (const PendingDestroy& entry : due) {
    // The refs are read only now, because an earlier entry may have ended this one, as when a
    // parent and its child are both due.
    if (Object* object = entry.object.Get()) ObjectAccess::DestroyNow(*object);
    if (Component* component = entry.component.Get()) ObjectAccess::DestroyNow(*component);
  }
}

void Destruction::KeepUntilFrameEnd(std::shared_ptr<void> ended) {
  Ended().push_back(std::move(ended));
}

void Destruction::ReleaseEnded() {
  // Releasing may end more; those go too.
  while (!Ended().empty()) {
    // The list is swapped out first, so destructors can add to Ended() without touching the vector
    // being cleared.
    std::vector<std::shared_ptr<void>> releasing = std::exchange(Ended(), {});
    releasing.clear();
  }
}

// A path may start at any active object, not only at a root. For "Canvas/Panel", a Canvas without
// an active Panel is passed over and the next Canvas is tried.
Object* FindObject(std::string_view nameOrPath) {
  const size_t slash = nameOrPath.find('/');
  const std::string_view first = nameOrPath.substr(0, slash);
  for (Object* object : AllObjects(false)) {
    if (object->Name() != first || !object->IsActiveInHierarchy()) continue;
    if (slash == std::string_view::npos) return object;
    Object* found = object->Find(nameOrPath.substr(slash + 1));
    // Find also returns inactive objects, so the result is checked here.
    if (found && found->IsActiveInHierarchy()) return found;
  }
  return nullptr;
}

uint64_t TreeVersion() {
  return treeVersion;
}

// The pointers are plain and do not empty when an object ends, so use the list before anything in
// it can be freed.
std::vector<Object*> AllObjects(bool includeInactive) {
  std::vector<Object*> found;
  for (Scene* scene : Scenes::Loaded()) {
    for (const auto& root : scene->Roots())
      CollectObjects(*root, includeInactive, found);
  }
  return found;
}

} // namespace Engine
