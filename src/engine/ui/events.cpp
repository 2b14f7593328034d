/*
 * Turns each frame's touches into press, move and release calls on component handlers. A press
 * raycasts once, sorts the hits and remembers which objects take the press, the click and the
 * drag; later moves and the release go to those objects, not to whatever lies under the pointer by
 * then. State is kept per touch id from press to release, so several fingers work independently.
 * Raycasters and event systems register in two global lists, and the order of registration settles
 * ties and picks the system at work.
 */
#include "engine/ui/events.h"

#include "engine/input/input.h"

#include <algorithm>

namespace Engine {

// Compares overlay, layer, order, depth and index in turn, and the first difference decides. A
// smaller depth is higher, while for the others the larger value wins. An overlay hit of order 0
// thus beats a camera hit of order 50.
bool RaycastHit::IsAbove(const RaycastHit& other) const {
  if (overlay != other.overlay) return overlay;
  if (order.layer != other.order.layer) return order.layer > other.order.layer;
  if (order.order != other.order.order) return order.order > other.order.order;
  if (order.depth != other.order.depth) return order.depth < other.order.depth;
  return index > other.index;
}

namespace Raycasters {

namespace {

std::vector<Raycaster*>& List() {
  // Allocated once and not destroyed, so a raycaster that goes away during program exit can still
  // remove itself.
  static auto& list = *new std::vector<Raycaster*>;
  return list;
}

} // namespace

void Add(Raycaster& raycaster) {
  auto& list = List();
  if (std::ranges::find(list, &raycaster) == list.end()) list.push_back(&raycaster);
}

void Remove(Raycaster& raycaster) {
  std::erase(List(), &raycaster);
}

std::vector<RaycastHit> RaycastAll(Vec2 screen) {
  std::vector<RaycastHit> hits;
  // The latest raycaster first, so that of two alike, the one drawn later wins.
  const auto list = List();
  // Walks a copy of the list, so registering or removing a raycaster meanwhile does not upset the
  // loop. The stable sort below keeps this order for hits that compare equal.
  for (auto each = list.rbegin(); each != list.rend(); ++each)
    (*each)->Raycast(screen, hits);
  std::ranges::stable_sort(hits, [](const RaycastHit& a, const RaycastHit& b) { return a.IsAbove(b); });
  return hits;
}

} // namespace Raycasters

namespace {

std::vector<EventSystem*>& EventSystems() {
  static auto& list = *new std::vector<EventSystem*>;
  return list;
}

/// The handler on `target` itself, if it is still there and live: a press, a click or a drag stays with the object
/// that took it.
template <class Handler>
Handler* OwnHandler(const Ref<Object>& target) {
  Object* object = target.Get();
  if (!object) return nullptr;
  Object* owner = nullptr;
  // The search climbs to parents, so a handler found higher up is turned down by the owner check:
  // a button disabled in mid-press does not pass its release to its parent.
  Handler* handler = FindHandler<Handler>(object, &owner);
  return owner == object ? handler : nullptr;
}

} // namespace

EventSystem* EventSystem::Current() {
  const auto& list = EventSystems();
  // The last one enabled is at work; when it is disabled, the one enabled before it takes over.
  return list.empty() ? nullptr : list.back();
}

void EventSystem::OnEnable() {
  EventSystems().push_back(this);
}

void EventSystem::OnDisable() {
  std::erase(EventSystems(), this);
  // Iterates over a copy because Release erases from the map. Releasing as cancelled ends presses
  // and drags but clicks nothing.
  for (auto& [pointer, state] : std::map(pointers))
    Release(pointer, state.lastPosition, true);
  pointers.clear();
  SetFocus(nullptr);
}

void EventSystem::SetFocus(Object* object) {
  Object* previous = focused.Get();
  if (previous == object) return;
  // Stored before the old holder is told, so a handler that asks for the focus already sees the
  // new one.
  focused = object;
  if (previous) {
    if (auto* handler = OwnHandler<FocusHandler>(Ref<Object>(previous))) handler->OnFocusLost();
  }
}

void EventSystem::OnFrame() {
  if (Current() != this) return;
  for (const Input::Touch& touch : Input::Touches()) {
    switch (touch.phase) {
    case Input::Phase::Began: Press(touch.id, touch.position); break;
    case Input::Phase::Moved:
    case Input::Phase::Stationary:
      // A touch may have begun while another event system was at work; it counts as pressed where
      // this one first sees it.
      if (!pointers.contains(touch.id)) Press(touch.id, touch.position);
      Move(touch.id, touch.position);
      break;
    case Input::Phase::Ended:
    case Input::Phase::Cancelled:
      if (!pointers.contains(touch.id)) Press(touch.id, touch.position);
      // A touch can jump and end in the same frame. With a threshold of 10, a press at y 100 that
      // ends at y 130 must become a drag here, or it would count as a click.
      if (touch.position != pointers[touch.id].lastPosition) Move(touch.id, touch.position);
      Release(touch.id, touch.position, touch.phase == Input::Phase::Cancelled);
      break;
    }
  }
}

void EventSystem::Press(int pointer, Vec2 position) {
  const auto hits = Raycasters::RaycastAll(position);
  PointerState& state = pointers[pointer];
  state = {.pressPosition = position, .lastPosition = position};
  PointerEvent event{.pointer = pointer, .position = position, .pressPosition = position};
  if (!hits.empty()) {
    state.hit = hits.front().object;
    event.hit = hits.front().object;
    event.worldPosition = hits.front().worldPosition;
  }
  Object* hit = state.hit.Get();
  Object* owner = nullptr;
  // The three targets can differ: for a button in a scrolled list, the button takes the press and
  // click and the list takes the drag.
  if (FindHandler<PointerDownHandler>(hit, &owner)) state.downTarget = owner;
  if (FindHandler<ClickHandler>(hit, &owner)) state.clickTarget = owner;
  if (FindHandler<DragHandler>(hit, &owner)) state.dragTarget = owner;
  // A press anywhere but on what has the focus takes the focus away.
  if (Object* holder = focused.Get(); holder && !(hit && (hit == holder || hit->IsChildOf(*holder)))) SetFocus(nullptr);
  // Every listener on the object hears the press: a tutorial's marker beside a button as well as the button.
  if (Object* down = state.downTarget.Get()) {
    // Collected before any call, because a handler may add or destroy components while the
    // object's list is being read.
    std::vector<Ref<Component>> listeners;
    for (const auto& component : down->Components()) {
      if (dynamic_cast<PointerDownHandler*>(component.get()) && component->IsActiveAndEnabled()) {
        listeners.emplace_back(component.get());
      }
    }
    for (const Ref<Component>& listener : listeners) {
      if (auto* handler = dynamic_cast<PointerDownHandler*>(listener.Get())) handler->OnPointerDown(event);
    }
  }
}

void EventSystem::Move(int pointer, Vec2 position) {
  PointerState& state = pointers[pointer];
  PointerEvent event{.pointer = pointer,
                     .position = position,
                     .delta = position - state.lastPosition,
                     .pressPosition = state.pressPosition,
                     .hit = state.hit};
  state.lastPosition = position;
  // Measured from the press, so slow moves add up: steps of 4 pixels reach 4, 8, then 12, and the
  // third starts a drag at threshold 10.
  if (!state.dragging && state.dragTarget && glm::distance(position, state.pressPosition) >= dragThreshold) {
    state.dragging = true;
    // A drag taken by something else than what was pressed ends the press: a list scrolls, its button does not
    // click.
    if (state.downTarget.Get() != state.dragTarget.Get()) {
      if (auto* handler = OwnHandler<PointerUpHandler>(state.downTarget)) handler->OnPointerUp(event);
      // Cleared so that the release does not send a second pointer-up.
      state.downTarget = nullptr;
    }
    if (state.clickTarget.Get() != state.dragTarget.Get()) state.clickTarget = nullptr;
    if (auto* handler = OwnHandler<DragHandler>(state.dragTarget)) handler->OnBeginDrag(event);
  }
  // The move that starts a drag also arrives here, with only its own delta, not the whole distance
  // since the press.
  if (state.dragging && event.delta != Vec2(0)) {
    if (auto* handler = OwnHandler<DragHandler>(state.dragTarget)) handler->OnDrag(event);
  }
}

void EventSystem::Release(int pointer, Vec2 position, bool cancelled) {
  const auto found = pointers.find(pointer);
  if (found == pointers.end()) return;
  const PointerState state = found->second;
  // Erased before any handler runs: if one disables this event system, the pointer is not released
  // twice.
  pointers.erase(found);
  PointerEvent event{.pointer = pointer,
                     .position = position,
                     .delta = position - state.lastPosition,
                     .pressPosition = state.pressPosition};
  const auto hits = cancelled ? std::vector<RaycastHit>() : Raycasters::RaycastAll(position);
  if (!hits.empty()) {
    event.hit = hits.front().object;
    event.worldPosition = hits.front().worldPosition;
  }
  if (auto* handler = OwnHandler<PointerUpHandler>(state.downTarget)) handler->OnPointerUp(event);
  if (state.dragging) {
    if (auto* handler = OwnHandler<DragHandler>(state.dragTarget)) handler->OnEndDrag(event);
  }
  // A click needs the release on what took the press, or on something inside it.
  if (!cancelled && state.clickTarget && event.hit) {
    Object* owner = nullptr;
    // Climbs from the object under the release, so an icon inside a button leads to the button,
    // while another clickable object nested in it does not count.
    if (FindHandler<ClickHandler>(event.hit.Get(), &owner) && owner == state.clickTarget.Get()) {
      if (auto* handler = OwnHandler<ClickHandler>(state.clickTarget)) handler->OnClick(event);
    }
  }
}

} // namespace Engine
