#include "framework/core/message.h"

#include "engine/core/errors.h"

namespace Quillbrook::Core::PubSub {

Publisher::Publisher(const Engine::Tracked* object) {
  if (object) lifetime = object->GetLifetime();
}

bool Publisher::Is(const Engine::Tracked& object) const {
  return Is(object.GetLifetime());
}

bool Publisher::Is(const std::shared_ptr<Engine::Lifetime>& object) const {
  return lifetime && lifetime == object && lifetime->alive;
}

Message::Message(std::optional<std::string> topic, class Publisher publisher, Engine::Json userData)
    : Message(std::move(publisher), std::move(userData), TopicSetLater()) {
  if (!topic) throw Engine::InvalidOperation("Must specify topic");
  this->topic = std::move(*topic);
}

Message::Message(class Publisher publisher, Engine::Json userData, TopicSetLater)
    : publisher(std::move(publisher)), userData(userData.is_null() ? Engine::Json::object() : std::move(userData)) {
  if (!this->publisher.IsSet()) throw Engine::InvalidOperation("Must specify publisher");
  if (!this->userData.is_object()) throw Engine::ArgumentError("A message's user data must be a JSON object.");
}

} // namespace Quillbrook::Core::PubSub
