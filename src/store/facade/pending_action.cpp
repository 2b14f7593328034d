/*
 * Builds the row that an action is queued as, and derives the texts that identify and sort it. The
 * shorter constructors fill in the epoch, then the version and index, and end in the one that
 * takes every field, which calls `SetIdentity`. The index comes from one counter for the whole
 * process, which also fixes the age limit that `IsValid` applies. Serializing drops null members
 * from a copy, so `Inputs` keeps them.
 */
#include "store/facade/pending_action.h"

#include "engine/core/clock.h"
#include "engine/core/format.h"
#include "store/facade/qw_configs.h"

#include <mutex>

namespace Quillbrook::Core::Quaywright {

namespace {

using namespace std::chrono_literals;

/// Actions are made on the main thread and on pool tasks: the index within a millisecond is counted under a lock.
struct ActionCounter {
  std::mutex mutex;
  int32_t _actionIndex = 0;
  int64_t _lastEpoch = 0;
  /// Seven days before the first use: older actions are stale.
  const int64_t _oldActionEpochThreshold =
      std::chrono::duration_cast<std::chrono::milliseconds>((Engine::Clock::Now() - 7 * 24h).time_since_epoch())
          .count();

  static ActionCounter& Shared() {
    // Allocated once and never destroyed, so tasks that still run while the process exits can use
    // it.
    static auto& counter = *new ActionCounter;
    return counter;
  }

  int32_t Next(int64_t epoch) {
    const std::lock_guard lock(mutex);
    // Only the last epoch is remembered: epochs 1000, 1000, 1001 give the indexes 0, 1, 0.
    if (epoch != _lastEpoch) {
      _lastEpoch = epoch;
      _actionIndex = 0;
    }
    return _actionIndex++;
  }
};

int64_t NowEpoch() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Engine::Clock::Now().time_since_epoch()).count();
}

Engine::Json WithoutNulls(const Engine::Json& value) {
  if (value.is_object()) {
    Engine::Json result = Engine::Json::object();
    for (const auto& [name, member] : value.items()) {
      // Only object members are dropped. A null in an array stays, as removing it would shift the
      // later elements: {"a":null,"b":[null,1]} becomes {"b":[null,1]}.
      if (!member.is_null()) result[name] = WithoutNulls(member);
    }
    return result;
  }
  if (value.is_array()) {
    Engine::Json result = Engine::Json::array();
    for (const auto& element : value)
      result.push_back(WithoutNulls(element));
    return result;
  }
  return value;
}

} // namespace

PendingAction::PendingAction(std::string action, std::vector<Engine::Json> inputs, std::string source)
    : PendingAction(std::move(action), std::move(inputs), std::move(source), NowEpoch()) {}

// Each construction here takes an index, whether or not the action is ever queued. An unset store
// version is kept as empty text.
PendingAction::PendingAction(std::string action, std::vector<Engine::Json> inputs, std::string source, int64_t epoch)
    : PendingAction(std::move(action), std::move(inputs), std::move(source), QWConfigs::Version.Value().value_or(""),
                    epoch, ActionCounter::Shared().Next(epoch)) {}

PendingAction::PendingAction(std::string action, std::vector<Engine::Json> inputs, std::string source,
                             std::string version, int64_t epoch, int32_t actionIndex)
    : Action(std::move(action)), Version(std::move(version)), Inputs(std::move(inputs)), SourceId(std::move(source)),
      Epoch(epoch), ActionIndex(actionIndex) {
  SetIdentity();
}

void PendingAction::SetIdentity() {
  // Needs `Epoch` and `ActionIndex` set first. Epoch 5123 with index 2 gives the key
  // "1970-01-01T00:00:05.123Z/2" and the order "1970-01-01T00:00:05.123Z-0002"; the padding makes
  // index 10 sort after 2, and holds up to 9999.
  Key = GetActionId(CreationTimestamp(), DeduplicationId());
  Order = OrderOf(CreationTimestamp(), ActionIndex);
}

void PendingAction::Describe(DB::Fields<PendingAction>& fields) {
  fields.Field("Action", &PendingAction::Action)
      .Field("Version", &PendingAction::Version)
      .Field("SerializedInputs", &PendingAction::Inputs)
      .Field("Source", &PendingAction::SourceId)
      .Field("Epoch", &PendingAction::Epoch)
      .Field("ActionIndex", &PendingAction::ActionIndex)
      .Field("Order", &PendingAction::Order)
      .Field("Ordered", &PendingAction::Ordered)
      .Field("HasAsyncResponse", &PendingAction::HasAsyncResponse);
}

std::string PendingAction::GetActionId(const std::string& creationTimestamp, const std::string& deduplicationId) {
  if (creationTimestamp.empty() || deduplicationId.empty()) {
    throw Engine::InvalidOperation(
        Engine::Format("Must provide all fields for deriving actionId. Inputs are creationTS {0} dedupId {1}",
                       creationTimestamp, deduplicationId));
  }
  return creationTimestamp + "/" + deduplicationId;
}

std::string PendingAction::SerializeInput(const Engine::Json& input) {
  return Engine::WriteJson(WithoutNulls(input));
}

std::string PendingAction::SerializedInputs() const {
  Engine::Json list = Engine::Json::array();
  for (const Engine::Json& input : Inputs)
    list.push_back(WithoutNulls(input));
  return Engine::WriteJson(list);
}

std::string PendingAction::Source() const {
  return QWConfigs::ConvertToActualUserId(SourceId);
}

std::string PendingAction::CreationTimestamp() const {
  return TimestampOf(Epoch);
}

std::string PendingAction::TimestampOf(int64_t epoch) {
  const Engine::Clock::TimePoint time{std::chrono::milliseconds(epoch)};
  // The three digits keep the texts sorting in time: 5007 ends in "05.007Z", not "05.7Z".
  return Engine::Clock::FormatUtc(time, "%Y-%m-%dT%H:%M:%S") + Engine::Format(".{0:03}Z", epoch % 1000);
}

std::string PendingAction::OrderOf(const std::string& creationTimestamp, int32_t actionIndex) {
  return Engine::Format("{0}-{1:04}", creationTimestamp, actionIndex);
}

bool PendingAction::IsValid() const {
  // The limit is set at the counter's first use and stays put, so a row does not expire while the
  // process runs.
  return Epoch > ActionCounter::Shared()._oldActionEpochThreshold;
}

} // namespace Quillbrook::Core::Quaywright
