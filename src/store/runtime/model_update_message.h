#pragma once

#include "framework/core/message.h"
#include "store/runtime/json_data.h"

#include <optional>
#include <string>

namespace Quillbrook::Core::Quaywright {

/// One changed row of the model store, published on the row's own topic.
class ModelUpdateMessage : public PubSub::Message {
public:
  /// `data` is none for a deleted row.
  ModelUpdateMessage(const Engine::Tracked* sender, const std::string& model, const std::string& id,
                     const std::string& sk, std::optional<JsonData> data)
      : PubSub::Message(GetTopicName(model, id, sk), sender, {{"model", model}, {"id", id}, {"sk", sk}}),
        data(std::move(data)) {}

  /// "ModelUpdateMessage-" model "-" id "-" sk, with the model's name rather than its table name.
  static std::string GetTopicName(const std::string& model, const std::string& id, const std::string& sk) {
    return "ModelUpdateMessage-" + model + "-" + id + "-" + sk;
  }

  std::string Model() const { return Text("model"); }
  std::string Id() const { return Text("id"); }
  std::string Sk() const { return Text("sk"); }
  const std::optional<JsonData>& Data() const { return data; }

private:
  std::string Text(const char* member) const { return UserData().value(member, std::string()); }

  std::optional<JsonData> data;
};

namespace Events {

/// Published when every row was replaced: by an overwrite push, or by loading a snapshot.
class ModelsOverwrittenEvent : public PubSub::FixedTopicMessage<ModelsOverwrittenEvent> {
public:
  using FixedTopicMessage::FixedTopicMessage;
};

} // namespace Events

} // namespace Quillbrook::Core::Quaywright
