/*
 * Turns JSON into clips that are checked while they load, and answers what a curve's value is at a
 * given time. Load goes through a shared cache to Read, which reads each curve and event, then
 * sorts the events and settles the length. Component types, fields, channels and operations are
 * looked up during reading, so mistakes in them fail the load with the place named instead of
 * showing up during play. Lookups by time rely on what reading has ensured: a curve has at least
 * one key, and its keys are in order of time.
 */
#include "engine/animation/clip.h"

#include "engine/animation/reading.h"
#include "engine/assets/asset_cache.h"
#include "engine/assets/resources.h"
#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/scene/loader.h"
#include "engine/scene/type.h"

#include <algorithm>
#include <map>

namespace Engine {

namespace {

// Never deleted, so cached clips stay valid until the process ends.
AssetCache<AnimationClip>& Clips() {
  static auto& cache = *new AssetCache<AnimationClip>;
  return cache;
}

float ReadTime(const Json& value, LoadContext& context) {
  // Fail does not return: here and below, the code after a failed check relies on the value being
  // good.
  if (!value.is_number() || value.get<float>() < 0) context.Fail("A time is a number of seconds, 0 or more.");
  return value.get<float>();
}

/// The numbers of one key: a number, a list of numbers or a colour.
int ReadNumbers(const Json& value, AnimationKey& key, LoadContext& context) {
  if (value.is_number()) {
    key.numbers[0] = value.get<float>();
    return 1;
  }
  // Text is read as a colour and fills four channels.
  if (value.is_string()) {
    const auto colour = Color::Parse(value.get<std::string>());
    if (!colour) context.Fail("Expected a colour such as \"#FFFFFF80\".");
    key.numbers = {colour->r, colour->g, colour->b, colour->a};
    return 4;
  }
  // A key stores at most four numbers, so this limit also keeps the loop below inside the array.
  if (!value.is_array() || value.empty() || value.size() > 4) context.Fail("Expected a number, or a list of 1 to 4.");
  for (size_t index = 0; index < value.size(); ++index) {
    if (!value[index].is_number()) context.Fail("Expected a list of numbers.");
    key.numbers[index] = value[index].get<float>();
  }
  return static_cast<int>(value.size());
}

// Names the parts of the object itself. A missing property arrives as null and fails like an
// unknown name.
AnimatedProperty ReadProperty(const Json& value, LoadContext& context) {
  static const std::map<std::string, AnimatedProperty, std::less<>> names{{"position", AnimatedProperty::Position},
                                                                          {"rotation", AnimatedProperty::Rotation},
                                                                          {"scale", AnimatedProperty::Scale},
                                                                          {"active", AnimatedProperty::Active}};
  const auto found = value.is_string() ? names.find(value.get<std::string>()) : names.end();
  if (found == names.end()) context.Fail("A property is \"position\", \"rotation\", \"scale\" or \"active\".");
  return found->second;
}

// What the curve writes to is read before its keys, because that decides which kind of value a key
// may hold. The path is not checked against any object here; the animator looks it up when it
// binds.
AnimationCurve ReadCurve(const Json& value, LoadContext& context) {
  Detail::CheckMembers(value, {"path", "property", "component", "field", "channel", "keys"}, "A curve", context);
  AnimationCurve curve;
  if (value.contains("path")) {
    // The step lasts to the end of its block, so a failure inside it is reported at this member.
    const LoadContext::Step step(context, "path");
    if (!value["path"].is_string()) context.Fail("A path is a text of names such as \"Panel/Title\".");
    curve.path = value["path"].get<std::string>();
  }
  if (value.contains("channel")) {
    const LoadContext::Step step(context, "channel");
    if (!value["channel"].is_number_integer() || value["channel"].get<int>() < 0) context.Fail("Expected 0 or more.");
    curve.channel = value["channel"].get<int>();
  }
  if (value.contains("field")) {
    if (value.contains("property")) context.Fail("A curve animates a property or a field, not both.");
    const LoadContext::Step step(context, "component");
    if (!value.contains("component") || !value["component"].is_string()) {
      context.Fail("A field's curve names its component type.");
    }
    curve.property = AnimatedProperty::Field;
    curve.type = Types::Find(value["component"].get<std::string>());
    if (!curve.type) context.Fail("There is no component type \"" + value["component"].get<std::string>() + "\".");
    const std::string field = value["field"].is_string() ? value["field"].get<std::string>() : "";
    curve.field = curve.type->FindField(field);
    if (!curve.field) context.Fail(Format("{0} has no field \"{1}\".", curve.type->shortName, field));
  } else {
    const LoadContext::Step step(context, "property");
    curve.property = ReadProperty(value.value("property", Json()), context);
    // Activity can only be switched, not blended; the other properties keep the default kind,
    // numbers.
    if (curve.property == AnimatedProperty::Active) curve.kind = AnimationCurve::Kind::Flag;
  }

  const LoadContext::Step step(context, "keys");
  const Json& keys = value.value("keys", Json());
  if (!keys.is_array() || keys.empty()) context.Fail("A curve has a list of keys such as [[0, 1], [0.5, 2]].");
  // The first key decides for the whole curve: "Art/Star" makes it an asset curve, while
  // "#FFFFFF80" is a colour and so numbers. The size is tested before the value is looked at, as
  // the keys have not been checked yet.
  const bool asset = curve.property == AnimatedProperty::Field && keys[0].is_array() && keys[0].size() >= 2 &&
                     keys[0][1].is_string() && !keys[0][1].get<std::string>().starts_with('#');
  if (asset) curve.kind = AnimationCurve::Kind::Asset;
  // A field without an animate function can still take asset keys, so only number curves are
  // refused.
  if (curve.property == AnimatedProperty::Field && !asset && !curve.field->animate) {
    context.Fail(Format("The field \"{0}\" holds no numbers to animate.", curve.field->name));
  }
  for (size_t index = 0; index < keys.size(); ++index) {
    const LoadContext::Step at(context, std::to_string(index));
    const Json& entry = keys[index];
    if (!entry.is_array() || entry.size() < 2 || entry.size() > 3) {
      context.Fail("A key is [time, value] or [time, value, ease].");
    }
    AnimationKey& key = curve.keys.emplace_back();
    key.time = ReadTime(entry[0], context);
    // Equal times are allowed and make a jump: with two keys at 0.5, values run towards the first
    // of them and continue from the second.
    if (index > 0 && key.time < curve.keys[index - 1].time) context.Fail("Keys go in order of time.");
    // The ease is read for every kind, but only numbers are blended with it; flags and assets
    // switch at the key's time.
    if (entry.size() == 3) Codec<Ease>::Read(entry[2], key.ease, context);
    switch (curve.kind) {
    case AnimationCurve::Kind::Flag:
      if (!entry[1].is_boolean()) context.Fail("Expected true or false.");
      key.flag = entry[1].get<bool>();
      break;
    case AnimationCurve::Kind::Asset: {
      if (!curve.type->create) context.Fail(Format("{0} cannot hold an asset to swap.", curve.type->shortName));
      // The asset is read into a component made just for this key. The animator later copies the
      // field from there, so playing does not parse the content again.
      key.holder = curve.type->create();
      // The value is element 1 of the key, and errors inside it are reported there.
      const LoadContext::Step value(context, "1");
      curve.field->read(curve.type->self(*key.holder), entry[1], context);
      break;
    }
    case AnimationCurve::Kind::Numbers: {
      const int count = ReadNumbers(entry[1], key, context);
      // Blending pairs the numbers of neighbouring keys, so their counts must agree; the first key
      // sets the count.
      if (index > 0 && count != curve.channels) context.Fail("Every key of a curve has as many numbers.");
      curve.channels = count;
      const bool place = curve.property != AnimatedProperty::Field;
      // Channel 1 with two numbers fills y and z and passes; channel 1 with three would reach past
      // z and fails, as does a colour.
      if (place && curve.channel + count > 3) context.Fail("A place has three channels: x, y and z.");
      break;
    }
    }
  }
  // The animator ignores what animate returns, so a missing channel has to be caught here. Channel
  // 3 with one number tries channel 3 alone. A type that cannot be created is not tried.
  if (curve.kind == AnimationCurve::Kind::Numbers && curve.property == AnimatedProperty::Field) {
    // Tried on a fresh component, so that a channel the field lacks fails the load.
    if (curve.type->create) {
      const auto probe = curve.type->create();
      for (int channel = curve.channel; channel < curve.channel + curve.channels; ++channel) {
        if (!curve.field->animate(curve.type->self(*probe), channel, 0)) {
          context.Fail(Format("The field \"{0}\" has no channel {1}.", curve.field->name, channel));
        }
      }
    }
  }
  return curve;
}

// Finds the operation as well as naming it, because the operation itself checks the argument. The
// event keeps only the name and looks for a component when it fires.
AnimationEvent ReadEvent(const Json& value, LoadContext& context) {
  Detail::CheckMembers(value, {"time", "operation", "argument", "type"}, "An event", context);
  AnimationEvent event;
  {
    const LoadContext::Step step(context, "time");
    event.time = ReadTime(value.value("time", Json()), context);
  }
  const OperationInfo* operation = nullptr;
  {
    const LoadContext::Step step(context, value.contains("type") ? "type" : "operation");
    if (!value.contains("operation") || !value["operation"].is_string()) context.Fail("An event names an operation.");
    event.operation = value["operation"].get<std::string>();
    if (value.contains("type")) {
      event.type = value["type"].is_string() ? Types::Find(value["type"].get<std::string>()) : nullptr;
      if (!event.type) context.Fail("There is no component type " + WriteJson(value["type"]) + ".");
      operation = event.type->FindOperation(event.operation);
      if (!operation) context.Fail(Format("{0} has no operation \"{1}\".", event.type->shortName, event.operation));
    } else {
      // Without a type, the first known type with such an operation checks the argument. Which
      // component is called depends on those on the animator's object.
      for (const TypeInfo* type : Types::All()) {
        if ((operation = type->FindOperation(event.operation))) break;
      }
      if (!operation) context.Fail("No component type has an operation \"" + event.operation + "\".");
    }
  }
  const LoadContext::Step step(context, "argument");
  // A missing argument is passed on as null, and the operation decides whether that will do. What
  // the check returns is what is later handed to the call.
  event.argument = operation->check(value.value("argument", Json()), context);
  return event;
}

} // namespace

// Fails on anything but an object, so readers can look up members freely afterwards. Unknown
// members fail too: a misspelt "lop" is reported rather than leaving the clip not looping.
void Detail::CheckMembers(const Json& value, std::initializer_list<std::string_view> members, std::string_view what,
                          LoadContext& context) {
  if (!value.is_object()) context.Fail(Format("Expected {0} as an object.", std::string(what)));
  for (const auto& [key, member] : value.items()) {
    if (std::ranges::find(members, key) == members.end()) {
      context.Fail(Format("{0} has no member \"{1}\".", std::string(what), key));
    }
  }
}

// Blends between the keys on either side and holds the first or last value outside them. From 0 at
// time 0 to 1 at 0.4, a linear ease gives 0.25 at 0.1.
std::array<float, 4> AnimationCurve::NumbersAt(float time) const {
  // Finds the first key later than `time`, so exactly at a key's time that key is the one before,
  // and its own numbers come out.
  const auto next = std::ranges::upper_bound(keys, time, {}, &AnimationKey::time);
  if (next == keys.begin()) return keys.front().numbers;
  if (next == keys.end()) return keys.back().numbers;
  const AnimationKey& before = *std::prev(next);
  const float span = next->time - before.time;
  const float t = span > 0 ? Easing::Evaluate(next->ease, (time - before.time) / span) : 1.0f;
  std::array<float, 4> numbers{};
  // The eased share is not clamped here, so an ease that overshoots, such as EaseOutBack, carries
  // the value past the key before it settles.
  for (size_t index = 0; index < numbers.size(); ++index)
    numbers[index] = before.numbers[index] + (next->numbers[index] - before.numbers[index]) * t;
  return numbers;
}

// Steps without blending: with keys at 0 and 0.4, time 0.3 gives the first and 0.4 the second.
const AnimationKey& AnimationCurve::KeyAt(float time) const {
  const auto next = std::ranges::upper_bound(keys, time, {}, &AnimationKey::time);
  return next == keys.begin() ? keys.front() : *std::prev(next);
}

std::shared_ptr<const AnimationClip> AnimationClip::Read(const Json& content, const std::string& file) {
  LoadContext context(file);
  Detail::CheckMembers(content, {"length", "loop", "curves", "events"}, "A clip", context);
  auto clip = std::make_shared<AnimationClip>();
  const size_t slash = file.rfind('/');
  // "Art/Panel/Open.json" becomes "Open"; a file without a slash keeps its whole name.
  clip->name = file.substr(slash == std::string::npos ? 0 : slash + 1);
  if (clip->name.ends_with(".json")) clip->name.resize(clip->name.size() - 5);
  if (content.contains("loop")) {
    const LoadContext::Step step(context, "loop");
    Codec<bool>::Read(content["loop"], clip->loop, context);
  }
  // The latest time found in any curve or event. Keys are in order, so a curve's last key is
  // enough.
  float last = 0;
  for (const char* list : {"curves", "events"}) {
    if (!content.contains(list)) continue;
    const LoadContext::Step step(context, list);
    if (!content[list].is_array()) context.Fail("Expected a list.");
    for (size_t index = 0; index < content[list].size(); ++index) {
      const LoadContext::Step at(context, std::to_string(index));
      // Compared as text, since comparing two char pointers would compare addresses.
      if (list == std::string_view("curves")) {
        last = std::max(last, clip->curves.emplace_back(ReadCurve(content[list][index], context)).keys.back().time);
      } else {
        last = std::max(last, clip->events.emplace_back(ReadEvent(content[list][index], context)).time);
      }
    }
  }
  // The animator fires events in list order, so they must be sorted by time. The stable sort keeps
  // those at the same time in the order of the content.
  std::ranges::stable_sort(clip->events, {}, &AnimationEvent::time);
  // Curves ending at 0.4 and an event at 0.5 give 0.5. A clip with nothing after time 0 gets 1,
  // because the animator divides by the length.
  clip->length = last > 0 ? last : 1.0f;
  if (content.contains("length")) {
    const LoadContext::Step step(context, "length");
    if (!content["length"].is_number() || content["length"].get<float>() <= 0) {
      context.Fail("A length is a number of seconds above 0.");
    }
    // A given length may be shorter than the keys: with 0.3 and a last key at 0.4, playing never
    // gets as far as that key's value.
    clip->length = content["length"].get<float>();
  }
  return clip;
}

// The reader is handed to the cache along with the key. A key without content gives null, while
// broken content throws out of Read. The ".json" added here names the file in errors, and Read
// takes it off again for the clip's name.
std::shared_ptr<const AnimationClip> AnimationClip::Load(std::string_view key) {
  return Clips().Get(key, [&]() -> std::shared_ptr<const AnimationClip> {
    if (!Resources::Exists(key)) return nullptr;
    const std::string name(key);
    return Read(Loader::ReadFile(name, "animation clip"), name + ".json");
  });
}

} // namespace Engine
