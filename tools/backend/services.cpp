/*
 * Handles the signed-in player's events, actions, snapshots and account links, and tells the time.
 * The handlers check the body first and throw a `ServiceError` on bad input, which the server
 * turns into the error answer. Steps that must land together run inside `Transaction`, which the
 * action runner's own statements join. `DoActions` and `LoadSnapshot` both hand an `ActionCall` to
 * the shared runner, but only the former records the answer for repeats.
 */
#include "chat.h"
#include "engine/core/text.h"
#include "routes.h"

#include <fstream>
#include <mutex>

namespace Backend {

namespace {

/// Each event is kept as a row and as one line of "events.jsonl", for a developer to read.
Engine::Json LogEvents(Context& context, Call& call) {
  const auto events = call.body.find("events");
  if (events != call.body.end() && !events->is_array()) {
    throw ServiceError(400, "BadRequestException", "\"events\" is to be a list.");
  }
  const auto os = Text(call, "os").value_or("");
  if (events == call.body.end()) return Engine::Json::object();
  // A batch is taken whole or refused whole: the client drops a refused one.
  if (!std::ranges::all_of(*events, [](const Engine::Json& event) { return event.is_object(); })) {
    throw ServiceError(400, "BadRequestException", "Each event is to be an object.");
  }
  const auto received = UtcText();
  static std::mutex fileMutex;
  const std::lock_guard lock(fileMutex);
  // Opened under the lock, which is held to the end of the function, so the lines of two batches
  // do not mix.
  std::ofstream file(context.events, std::ios::app);
  context.database.Transaction([&] {
    for (const auto& event : *events) {
      std::vector<std::string> kinds;
      // The kind is made of the event's member names, joined by commas: `{"open": {}}` has the
      // kind "open".
      for (const auto& [kind, value] : event.items())
        kinds.push_back(kind);
      const auto kind = Engine::Text::Join(kinds, ",");
      const auto body = Engine::WriteJson(event);
      context.database.Execute("INSERT INTO events (uid, received, os, kind, body) VALUES (?, ?, ?, ?, ?)",
                               {*call.uid, received, os, kind, body});
    }
  });
  // Written only after the commit: if an insert throws, the whole batch is rolled back and no line
  // appears.
  for (const auto& event : *events)
    file << Engine::WriteJson({{"received", received}, {"uid", *call.uid}, {"os", os}, {"event", event}}) << "\n";
  return Engine::Json::object();
}

/// An action is done once for each timestamp and de-duplication id: a repeat gets the first answer again.
Engine::Json DoActions(Context& context, Call& call) {
  ActionCall action{*call.uid,
                    *Text(call, "action", true),
                    Text(call, "version").value_or(""),
                    {},
                    *Text(call, "creationTimestamp", true),
                    *Text(call, "deduplicationId", true)};
  const auto& timestamp = action.creationTimestamp;
  const auto& deduplication = action.deduplicationId;
  if (const auto inputs = call.body.find("inputs"); inputs != call.body.end()) {
    if (!inputs->is_array()) throw ServiceError(400, "InvalidInputException", "\"inputs\" is to be a list of texts.");
    for (const auto& input : *inputs) {
      if (!input.is_string()) throw ServiceError(400, "InvalidInputException", "Each input is to be a JSON text.");
      try {
        // The parsed value is dropped, as the runner takes texts. The check matters because the
        // runner joins the inputs with commas: a text of `1,2` would turn into two inputs.
        Engine::ParseJson(input.get<std::string>());
      } catch (const Engine::FormatError&) {
        throw ServiceError(400, "InvalidInputException", "An input is not JSON.");
      }
      action.inputs.push_back(input);
    }
  }
  // The lookup, the run and the record are one transaction, so a repeat that arrives meanwhile
  // waits and then finds the answer. If the run throws, its row changes are undone and nothing is
  // recorded. A repeat is known by its user, timestamp and id alone, whatever action it names.
  return context.database.Transaction([&] {
    if (const auto answer = context.database.Single(
            "SELECT answer FROM actions WHERE uid = ? AND creation_timestamp = ? AND deduplication_id = ?",
            {action.uid, timestamp, deduplication})) {
      return Engine::ParseJson(*answer);
    }
    Engine::Json answer = {{"results", context.actions.Run(action, context.database)}};
    context.database.Execute("INSERT INTO actions (uid, creation_timestamp, deduplication_id, action, answer) VALUES "
                             "(?, ?, ?, ?, ?)",
                             {action.uid, timestamp, deduplication, action.action, Engine::WriteJson(answer)});
    return answer;
  });
}

std::string SnapshotName(const Call& call) {
  const auto name = *Text(call, "name", true);
  // The size is in bytes: 200 pass, 201 do not.
  if (name.empty() || name.size() > 200) throw ServiceError(400, "InvalidInputException", "A snapshot needs a name.");
  return name;
}

/// Online the server holds the player's rows, and a snapshot with the store's version is taken of those. Offline the
/// device sends its rows, and sends no list at all when it has none: that snapshot is empty.
Engine::Json CreateSnapshot(Context& context, Call& call) {
  const auto name = SnapshotName(call);
  Engine::Json models = Engine::Json::array();
  // A list that was sent wins even when a version is given too. With neither, the snapshot is
  // empty.
  if (const auto found = call.body.find("models"); found != call.body.end()) {
    if (!found->is_array()) throw ServiceError(400, "InvalidInputException", "\"models\" is to be a list.");
    models = *found;
  } else if (call.body.contains("version")) {
    for (const auto& row : context.database.Query(
             "SELECT model, data FROM model_rows WHERE uid = ? ORDER BY model, id, sk", {*call.uid})) {
      // The data stays a text inside the JSON and is not parsed.
      models.push_back({{"data", row[1].value_or("")}, {"modelClass", row[0].value_or("")}});
    }
  }
  context.database.Execute("INSERT OR REPLACE INTO snapshots (owner, name, version, models) VALUES (?, ?, ?, ?)",
                           {*call.uid, name, Text(call, "version").value_or(""), Engine::WriteJson(models)});
  return {{"name", name}, {"owner", *call.uid}};
}

/// Snapshots are the caller's own: another user's are never found.
Engine::Json::const_reference OwnSnapshot(Context& context, const Call& call, Engine::Json& holder) {
  const auto models = context.database.Single("SELECT models FROM snapshots WHERE owner = ? AND name = ?",
                                              {*call.uid, SnapshotName(call)});
  if (!models) throw ServiceError(404, "NotFoundException", "There is no snapshot of that name.");
  // The returned reference points into `holder`, so the caller has to keep that alive for as long
  // as it uses the rows.
  holder = Engine::ParseJson(*models);
  return holder;
}

Engine::Json DeleteSnapshot(Context& context, Call& call) {
  Engine::Json holder;
  // Called only for its 404: the DELETE alone would succeed without a word when there is no such
  // snapshot.
  OwnSnapshot(context, call, holder);
  context.database.Execute("DELETE FROM snapshots WHERE owner = ? AND name = ?", {*call.uid, SnapshotName(call)});
  return Engine::Json::object();
}

Engine::Json DescribeSnapshot(Context& context, Call& call) {
  Engine::Json holder;
  return {{"models", OwnSnapshot(context, call, holder)}, {"originalUID", *call.uid}};
}

/// The snapshot's rows replace the player's through the scripts' overwrite action; a push then tells the device
/// that every row it holds is stale.
Engine::Json LoadSnapshot(Context& context, Call& call) {
  Engine::Json holder;
  const auto& models = OwnSnapshot(context, call, holder);
  const auto timestamp = UtcText();
  // The timestamp counts whole seconds, so the random part tells two loads within one second
  // apart.
  const auto deduplication = "snapshot-" + RandomHex(4);
  const std::string overwrite = "_OverwriteModelsAction";
  const ActionCall action{*call.uid,
                          overwrite,
                          Text(call, "version").value_or(""),
                          {Engine::WriteJson({{"originalUID", *call.uid}, {"models", models}})},
                          timestamp,
                          deduplication};
  // The runner's row changes join this transaction, and a run that throws sends no push.
  context.database.Transaction([&] {
    context.actions.Run(action, context.database);
    PushAdminMessage(
        context.database, *call.uid, "quaywright-update",
        Engine::WriteJson(
            {{"action", overwrite}, {"creationTimestamp", timestamp}, {"deduplicationId", deduplication}}));
  });
  return Engine::Json::object();
}

Engine::Json ListSnapshots(Context& context, Call& call) {
  int amount = 100;
  if (const auto found = call.query.find("amount"); found != call.query.end()) {
    const auto parsed = Engine::Text::ParseNumber<int>(found->second);
    if (!parsed || *parsed < 1) throw ServiceError(400, "InvalidInputException", "\"amount\" is to be above 0.");
    // Larger amounts are lowered to 100 rather than refused.
    amount = std::min(*parsed, 100);
  }
  const auto after = call.query.contains("nextToken") ? call.query["nextToken"] : std::string();
  std::string prefix, owner = *call.uid;
  if (const auto filter = call.body.find("filter"); filter != call.body.end() && filter->is_object()) {
    prefix = filter->value("namePrefix", std::string());
    owner = filter->value("owner", owner);
  }
  Engine::Json snapshots = Engine::Json::array();
  Engine::Json answer = Engine::Json::object();
  // Asking for another owner's snapshots gives an empty list, not an error.
  if (owner == *call.uid) {
    // Asks for one row more than wanted, to learn whether a next page exists. With an amount of 2
    // and the names a, b and c, the answer holds a and b and the token "b", and the next call
    // starts after b. Comparing with `substr` takes the prefix literally, where LIKE would treat
    // `%` and `_` as wildcards.
    const auto rows = context.database.Query(
        "SELECT name FROM snapshots WHERE owner = ? AND substr(name, 1, length(?)) = ? AND name > ? ORDER BY name "
        "LIMIT ?",
        {owner, prefix, prefix, after, int64_t(amount + 1)});
    for (size_t i = 0; i < rows.size() && i < size_t(amount); ++i) {
      snapshots.push_back({{"name", rows[i][0].value_or("")}, {"owner", owner}});
    }
    // `back` is valid here, since the amount is at least 1 and more rows than that were found.
    if (rows.size() > size_t(amount)) answer["nextToken"] = snapshots.back()["name"];
  }
  answer["snapshots"] = snapshots;
  return answer;
}

Engine::Json CreateLinkCode(Context& context, Call& call) {
  const auto destination = *Text(call, "dstApp", true);
  // Four random bytes make a code of eight upper-case hexadecimal digits.
  const auto code = Engine::Text::ToUpper(RandomHex(4));
  context.database.Execute("INSERT INTO link_codes (code, uid, dst_app) VALUES (?, ?, ?)",
                           {code, *call.uid, destination});
  return {{"linkCode", code}};
}

/// A code is approved once: the check and the approval are one transaction, so of two approvals at once one fails.
Engine::Json ApproveLink(Context& context, Call& call) {
  const auto code = *Text(call, "linkCode", true);
  context.database.Transaction([&] {
    const auto rows = context.database.Query("SELECT uid, approved_by FROM link_codes WHERE code = ?", {code});
    // The second column is NULL until someone approves. Unknown and used codes get the same
    // answer.
    if (rows.empty() || rows[0][1]) throw ServiceError(400, "InvalidInputException", "That link code is not valid.");
    if (rows[0][0] == call.uid) throw ServiceError(400, "InvalidInputException", "A link needs two accounts.");
    context.database.Execute("UPDATE link_codes SET approved_by = ? WHERE code = ?", {*call.uid, code});
  });
  return Engine::Json::object();
}

Engine::Json Time(Context&, Call&) {
  // The clock is read twice, so the two values can differ by a second.
  return {{"utc", UtcText()}, {"epochSeconds", int64_t(std::time(nullptr))}};
}

} // namespace

// The flag has to stay true for handlers that dereference `call.uid`, because the server fills it
// for such routes only. `Time` does without it.
std::vector<Route> ServiceRoutes() {
  return {
      {"POST", "/logging/events", true, LogEvents},
      {"POST", "/quaywright/doActions", true, DoActions},
      {"POST", "/quaywright/createSnapshot", true, CreateSnapshot},
      {"POST", "/quaywright/deleteSnapshot", true, DeleteSnapshot},
      {"POST", "/quaywright/describeSnapshot", true, DescribeSnapshot},
      {"POST", "/quaywright/listSnapshots", true, ListSnapshots},
      {"POST", "/quaywright/loadSnapshot", true, LoadSnapshot},
      {"POST", "/crossapp/link/create", true, CreateLinkCode},
      {"POST", "/crossapp/link/approve", true, ApproveLink},
      {"GET", "/time", false, Time},
  };
}

} // namespace Backend
