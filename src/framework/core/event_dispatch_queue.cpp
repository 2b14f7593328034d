#include "framework/core/event_dispatch_queue.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/scope_exit.h"

#include <algorithm>

namespace Quillbrook::Core::PubSub {

void EventDispatchQueue::Paused(bool paused) {
  _paused = paused;
  TryDispatchEvents();
}

void EventDispatchQueue::Push(std::shared_ptr<const Message> message) {
  if (!message) throw Engine::ArgumentError("Only a message can be pushed to an event dispatch queue.");
  _messages.push_back(std::move(message));
  TryDispatchEvents();
}

void EventDispatchQueue::AddListener(const Engine::Tracked& listener, Handler handler) {
  const uint64_t serial = listener.GetLifetime()->serial;
  const bool known = std::ranges::any_of(_deliveryPointers, [&](const DeliveryPointer& pointer) {
    return pointer.serial == serial && !pointer.listener.expired();
  });
  if (!known) _deliveryPointers.push_back({.listener = listener.GetLifetime(), .serial = serial});
  _listeners.insert_or_assign(serial, std::move(handler));
  TryDispatchEvents();
}

void EventDispatchQueue::RemoveListener(const Engine::Tracked& listener) {
  _listeners.erase(listener.GetLifetime()->serial);
}

void EventDispatchQueue::TryDispatchEvents() {
  if (_dispatching) return;
  _dispatching = true;
  const Engine::ScopeExit done([this] { _dispatching = false; });
  while (!_paused && DispatchPass()) {
  }
}

bool EventDispatchQueue::DispatchPass() {
  bool delivered = false;
  const std::vector<DeliveryPointer> pointers = _deliveryPointers;
  for (const DeliveryPointer& entry : pointers) {
    const auto lifetime = entry.listener.lock();
    if (!lifetime || !lifetime->alive) {
      std::erase_if(_deliveryPointers, [&](const DeliveryPointer& pointer) { return pointer.serial == entry.serial; });
      _listeners.erase(entry.serial);
      continue;
    }
    const auto pointer = std::ranges::find(_deliveryPointers, entry.serial, &DeliveryPointer::serial);
    if (pointer == _deliveryPointers.end()) continue;
    const size_t index = pointer - _deliveryPointers.begin();
    // The length, the position and the handler are read again at each step: handlers may push, pause, or replace
    // and remove listeners.
    while (!_paused && lifetime->alive && _deliveryPointers[index].position + 1 < std::ssize(_messages)) {
      const auto handler = _listeners.find(entry.serial);
      if (handler == _listeners.end()) break;
      const Handler call = handler->second;
      const std::shared_ptr<const Message> message = _messages[_deliveryPointers[index].position + 1];
      try {
        call(*message);
      } catch (...) {
        Engine::Log::Exception(std::current_exception());
        throw;
      }
      ++_deliveryPointers[index].position;
      delivered = true;
    }
  }
  return delivered;
}

} // namespace Quillbrook::Core::PubSub
