#pragma once

#include "engine/core/json.h"
#include "framework/core/model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quillbrook::Core::Quaywright {

/// One action that the server has not yet accepted: a row of the table "PendingAction", written before it is sent and
/// deleted once the server has it, so that what a crash or a dead network leaves is sent again at the next start.
class PendingAction : public DB::Model {
public:
  /// For rows read from the table.
  PendingAction() = default;
  /// An action made now: the next index within this millisecond, the configured store version.
  PendingAction(std::string action, std::vector<Engine::Json> inputs, std::string source);
  PendingAction(std::string action, std::vector<Engine::Json> inputs, std::string source, int64_t epoch);
  PendingAction(std::string action, std::vector<Engine::Json> inputs, std::string source, std::string version,
                int64_t epoch, int32_t actionIndex);

  static void Describe(DB::Fields<PendingAction>& fields);

  /// The timestamp and de-duplication id joined by "/". Throws `Engine::InvalidOperation` when either is empty.
  static std::string GetActionId(const std::string& creationTimestamp, const std::string& deduplicationId);

  /// The inputs as a JSON array, with members whose value is null left out.
  std::string SerializedInputs() const;
  /// One input as JSON, with members whose value is null left out.
  static std::string SerializeInput(const Engine::Json& input);

  /// The user who caused it, with the temporary id read as the actual one.
  std::string Source() const;

  /// The epoch as "yyyy-MM-ddTHH:mm:ss.fffZ".
  std::string CreationTimestamp() const;
  /// Milliseconds since 1970 UTC as "yyyy-MM-ddTHH:mm:ss.fffZ".
  static std::string TimestampOf(int64_t epoch);
  /// The place in the send order of an action of that timestamp and index, as `Order` holds it: such texts sort as
  /// the actions were made.
  static std::string OrderOf(const std::string& creationTimestamp, int32_t actionIndex);
  std::string DeduplicationId() const { return std::to_string(ActionIndex); }
  /// Made after the moment seven days before the store first made or read one.
  bool IsValid() const;

  std::string Action;
  std::optional<std::string> Version;
  std::vector<Engine::Json> Inputs; ///< stored as the JSON array "SerializedInputs"
  std::string SourceId;             ///< as stored; read through `Source`
  int64_t Epoch = 0;                ///< milliseconds since 1970 UTC
  int32_t ActionIndex = 0;
  std::string Order; ///< timestamp, "-", index in four digits: the table is sent in this order
  bool Ordered = true;
  bool HasAsyncResponse = false;

private:
  void SetIdentity();
};

} // namespace Quillbrook::Core::Quaywright
