#include "sdk/runtime/util/request_metrics.h"

#include "engine/core/enum_names.h"
#include "engine/core/format.h"
#include "engine/core/json.h"
#include "engine/core/text.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "sdk/runtime/util/sdk_utils.h"

namespace Orvel {

namespace {

template <class Value>
Value& Entry(std::vector<std::pair<Metric, Value>>& list, Metric metric) {
  for (auto& [key, value] : list) {
    if (key == metric) return value;
  }
  return list.emplace_back(metric, Value{}).second;
}

template <class Value>
const Value* Find(const std::vector<std::pair<Metric, Value>>& list, Metric metric) {
  for (const auto& [key, value] : list) {
    if (key == metric) return &value;
  }
  return nullptr;
}

/// hh:mm:ss, with "d." before it for a day or more and seven fraction digits when the fraction is not zero.
std::string ConstantForm(std::chrono::nanoseconds span) {
  const int64_t ticks = span.count() / 100;
  const int64_t seconds = ticks / 10'000'000, fraction = ticks % 10'000'000;
  std::string text;
  if (seconds >= 86400) text = Engine::Format("{0}.", seconds / 86400);
  text += Engine::Format("{0:02}:{1:02}:{2:02}", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
  if (fraction != 0) text += Engine::Format(".{0:07}", fraction);
  return text;
}

} // namespace

RequestMetrics::RequestMetrics() : started(Engine::Clock::Steady()) {}

bool RequestMetrics::IsEnabled() const {
  const std::lock_guard lock(mutex);
  return enabled;
}

void RequestMetrics::SetEnabled(bool value) {
  const std::lock_guard lock(mutex);
  enabled = value;
}

int64_t RequestMetrics::Now() const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Engine::Clock::Steady() - started).count() / 100;
}

void RequestMetrics::LogError(Metric metric, std::string message) {
  errors.push_back({metric, std::move(message), Util::OrvelSDKUtils::CorrectedUtcNow()});
}

RequestMetrics::TimingEvent RequestMetrics::StartEvent(Metric metric) {
  const std::lock_guard lock(mutex);
  if (inFlight.contains(metric)) LogError(metric, "Starting multiple events for the same metric");
  inFlight[metric] = Timing{.startTime = Now(), .endTime = 0, .IsFinished = false};
  return TimingEvent(*this, metric);
}

Timing RequestMetrics::StopEvent(Metric metric) {
  const std::lock_guard lock(mutex);
  const auto found = inFlight.find(metric);
  if (found == inFlight.end()) {
    LogError(metric, "Trying to stop event that has not been started");
    return Timing{};
  }
  Timing timing = found->second;
  inFlight.erase(found);
  timing.endTime = Now();
  timing.IsFinished = true;
  if (enabled) Entry(timings, metric).push_back(timing);
  return timing;
}

void RequestMetrics::AddProperty(Metric metric, std::optional<std::string> value) {
  const std::lock_guard lock(mutex);
  if (enabled) Entry(properties, metric).push_back(std::move(value));
}

void RequestMetrics::SetCounter(Metric metric, int64_t value) {
  const std::lock_guard lock(mutex);
  if (enabled) Entry(counters, metric) = value;
}

void RequestMetrics::IncrementCounter(Metric metric) {
  const std::lock_guard lock(mutex);
  if (enabled) ++Entry(counters, metric);
}

std::string RequestMetrics::GetErrors() const {
  const std::lock_guard lock(mutex);
  std::string text;
  if (!inFlight.empty()) {
    std::vector<std::string> names;
    for (const auto& [metric, timing] : inFlight)
      names.emplace_back(Engine::EnumName(metric));
    text += Engine::Format("Timings are still in flight: {0}.", Engine::Text::Join(names, ", "));
  }
  if (!errors.empty()) {
    text += Engine::Format("Logged {0} metrics errors: ", errors.size());
    for (const auto& error : errors) {
      text += Engine::Clock::FormatUtc(error.time, "%Y-%m-%dT%H:%M:%S");
      text += Engine::Format(
          ".{0:03}Z - {1} - ",
          std::chrono::duration_cast<std::chrono::milliseconds>(error.time.time_since_epoch()).count() % 1000,
          Engine::EnumName(error.metric));
      if (!error.message.empty()) text += error.message + ";";
    }
  }
  return text;
}

std::string RequestMetrics::StandardForm() const {
  std::string text;
  for (const auto& [metric, values] : properties) {
    std::vector<std::string> shown;
    for (const auto& value : values)
      shown.push_back(value.value_or("NULL"));
    text += Engine::Format("{0} = {1}; ", Engine::EnumName(metric), Engine::Text::Join(shown, ", "));
  }
  for (const auto& [metric, list] : timings) {
    std::vector<std::string> shown;
    for (const auto& timing : list)
      shown.push_back(ConstantForm(timing.ElapsedTime()));
    text += Engine::Format("{0} = {1}; ", Engine::EnumName(metric), Engine::Text::Join(shown, ", "));
  }
  for (const auto& [metric, count] : counters)
    text += Engine::Format("{0} = {1}; ", Engine::EnumName(metric), count);
  return Engine::Text::Replace(Engine::Text::Replace(text, "\r", "\\r"), "\n", "\\n");
}

std::string RequestMetrics::ToString() const {
  if (!IsEnabled()) return "Metrics logging disabled";
  const auto& settings = OrvelConfigs::LoggingSettings();
  std::string prefix;
  if (const auto formatter = settings.LogMetricsCustomFormatter) {
    try {
      return formatter->FormatMetrics(*this);
    } catch (...) {
      prefix = "[Custom metrics formatter failed: " + Engine::DescribeError(std::current_exception()) + "] ";
    }
  }
  if (settings.LogMetricsFormat == LogMetricsFormatOption::JSON) return prefix + ToJSON();
  const std::lock_guard lock(mutex);
  return prefix + StandardForm();
}

std::string RequestMetrics::ToJSON() const {
  if (!IsEnabled()) return "{ }";
  const std::lock_guard lock(mutex);
  Engine::Json json = Engine::Json::object();
  auto& shownProperties = json["properties"] = Engine::Json::object();
  for (const auto& [metric, values] : properties) {
    auto& slot = shownProperties[std::string(Engine::EnumName(metric))];
    const auto shown = [](const std::optional<std::string>& value) {
      return value ? Engine::Json(*value) : Engine::Json();
    };
    if (values.size() == 1) {
      slot = shown(values.front());
    } else {
      slot = Engine::Json::array();
      for (const auto& value : values)
        slot.push_back(shown(value));
    }
  }
  auto& shownTimings = json["timings"] = Engine::Json::object();
  for (const auto& [metric, list] : timings) {
    const auto millis = [](const Timing& timing) { return double(timing.ElapsedTicks()) / 10'000.0; };
    auto& slot = shownTimings[std::string(Engine::EnumName(metric))];
    if (list.size() == 1) {
      slot = millis(list.front());
    } else {
      slot = Engine::Json::array();
      for (const auto& timing : list)
        slot.push_back(millis(timing));
    }
  }
  auto& shownCounters = json["counters"] = Engine::Json::object();
  for (const auto& [metric, count] : counters)
    shownCounters[std::string(Engine::EnumName(metric))] = count;
  return Engine::WriteJson(json);
}

std::vector<std::optional<std::string>> RequestMetrics::Properties(Metric metric) const {
  const std::lock_guard lock(mutex);
  const auto* found = Find(properties, metric);
  return found ? *found : std::vector<std::optional<std::string>>{};
}

std::vector<Timing> RequestMetrics::Timings(Metric metric) const {
  const std::lock_guard lock(mutex);
  const auto* found = Find(timings, metric);
  return found ? *found : std::vector<Timing>{};
}

std::optional<int64_t> RequestMetrics::Counter(Metric metric) const {
  const std::lock_guard lock(mutex);
  const auto* found = Find(counters, metric);
  return found ? std::optional(*found) : std::nullopt;
}

} // namespace Orvel
