#pragma once

#include "engine/core/json.h"
#include "engine/core/ref.h"
#include "engine/core/type_name.h"

#include <memory>
#include <optional>
#include <string>

namespace Quillbrook::Core::PubSub {

/// Who sent a message: an object, known by its identity and held weakly, or a name such as "admin".
class Publisher {
public:
  Publisher() = default;
  Publisher(std::nullptr_t) {}
  Publisher(const Engine::Tracked* object);
  Publisher(std::string name) : name(std::move(name)) {}
  Publisher(const char* name) {
    if (name) this->name = name;
  }

  /// Whether a publisher was given at all.
  bool IsSet() const { return lifetime || name; }

  /// Whether this is that very object, and it still exists.
  bool Is(const Engine::Tracked& object) const;
  bool Is(const std::shared_ptr<Engine::Lifetime>& object) const;

  /// The name of a named publisher; nothing for an object.
  const std::optional<std::string>& Name() const { return name; }

private:
  std::shared_ptr<Engine::Lifetime> lifetime;
  std::optional<std::string> name;
};

/// A message of the publish/subscribe centre or of an event dispatch queue: its topic, its sender and whatever the
/// sender attached. Kinds of message derive from it and add typed fields.
class Message {
public:
  /// Throws `InvalidOperation` without a publisher, then without a topic.
  Message(std::optional<std::string> topic, Publisher publisher, Engine::Json userData = nullptr);
  virtual ~Message() = default;

  const std::string& Topic() const { return topic; }
  const class Publisher& Publisher() const { return publisher; }

  /// Always an object, empty when the sender attached nothing.
  const Engine::Json& UserData() const { return userData; }

protected:
  struct TopicSetLater {};

  /// For a kind of message that sets its topic itself.
  Message(class Publisher publisher, Engine::Json userData, TopicSetLater);

  void SetTopic(std::string value) { topic = std::move(value); }

private:
  std::string topic;
  class Publisher publisher;
  Engine::Json userData;
};

/// A message whose topic is the short name of its own class: `class ChannelEvent : public
/// FixedTopicMessage<ChannelEvent>` is published on "ChannelEvent", whatever namespace it is in.
template <class Derived>
class FixedTopicMessage : public Message {
public:
  explicit FixedTopicMessage(class Publisher publisher) : Message(std::move(publisher), nullptr, TopicSetLater()) {
    SetTopic(TopicName());
  }

  /// The topic of every message of this class, to subscribe with.
  static std::string TopicName() { return Engine::ShortTypeName(typeid(Derived)); }
};

} // namespace Quillbrook::Core::PubSub
