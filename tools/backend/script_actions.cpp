/*
 * Runs a player's action in the store's scripts against a copy of that player's rows in memory,
 * then writes the changes to the database. `Run` loads the session, lets the scripts read and
 * write it through the callbacks made in `Scripts`, takes the changes out and builds the answer.
 * `mutex` keeps to one action at a time, while `sessionMutex` guards the session alone and is
 * released while the scripts run, since the callbacks lock it themselves.
 */
#include "script_actions.h"

#include "chat.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "store/runtime/data_store.h"
#include "store/runtime/qw_runtime.h"

namespace Backend {

namespace {

namespace QW = Quillbrook::Core::Quaywright::Internal;

std::string Member(const Engine::Json& object, const char* name) {
  const auto found = object.find(name);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

/// A JSON array that the scripts answered, one element for each input; none when they failed.
std::optional<Engine::Json> ListOf(const std::optional<std::string>& text, size_t inputs) {
  if (!text || text->empty()) return std::nullopt;
  auto list = Engine::ParseJson(*text);
  if (!list.is_array()) return std::nullopt;
  // Pads a short list so that callers may index it by input: for three inputs, `[1]` becomes
  // `[1,null,null]`. A longer list is kept whole.
  while (list.size() < inputs)
    list.push_back(nullptr);
  return list;
}

} // namespace

ScriptActionRunner::ScriptActionRunner() = default;

ScriptActionRunner::~ScriptActionRunner() {
  // Done while all members still live: the callbacks capture `this`, and `session` and
  // `sessionMutex`, declared after `runtime`, are destroyed before it.
  if (runtime) runtime->Dispose();
}

QW::QWRuntime& ScriptActionRunner::Scripts() {
  // Built on the first action and then kept. `Run` holds `mutex` here, so two calls cannot both
  // build it.
  if (runtime) return *runtime;
  // The scripts reach the rows only through these two, and only the session's rows, which are the caller's own.
  const auto read = [this](const std::string& model, const std::string& id, const std::string& sk) {
    Engine::TaskSource<std::optional<std::string>> source;
    source.SetResult(Row({QW::DataStore::GetModelName(model), id, sk}));
    return source.GetTask();
  };
  const auto write = [this](const std::string& model, const std::string& id, const std::string& sk,
                            const std::optional<std::string>& data) {
    {
      const std::lock_guard lock(sessionMutex);
      // An empty `data` is recorded as a deletion, which `Run` turns into a DELETE. Reads and
      // writes pass the model through the same `GetModelName`, so their keys agree.
      session.changed[{QW::DataStore::GetModelName(model), id, sk}] = data;
    }
    Engine::TaskSource<> source;
    source.SetResult();
    return source.GetTask();
  };
  const auto queue = [](const std::string& action, const std::optional<std::string>&, const std::string&) {
    Engine::Log::Warning("The backend does not run the follow-up action {0} that a script asked for.", action);
  };
  runtime = std::make_unique<QW::QWRuntime>(queue, read, write);
  return *runtime;
}

std::optional<std::string> ScriptActionRunner::Row(const RowKey& key) {
  const std::lock_guard lock(sessionMutex);
  // A change wins even when it holds nothing; otherwise a row that the action has deleted would
  // reappear with its old data.
  if (const auto changed = session.changed.find(key); changed != session.changed.end()) return changed->second;
  const auto found = session.rows.find(key);
  if (found == session.rows.end()) return std::nullopt;
  return found->second;
}

Engine::Json ScriptActionRunner::Run(const ActionCall& call, Database& database) {
  const std::lock_guard lock(mutex);
  auto& scripts = Scripts();
  // The inputs are JSON texts already, so joining them makes an array: `{}` and `5` give `[{},5]`.
  const auto inputs = "[" + Engine::Text::Join(call.inputs, ",") + "]";
  const size_t count = call.inputs.size();

  const auto metaText = scripts.GetActionMeta(call.action, inputs);
  if (!metaText) throw ServiceError(400, "ActionRejectedError", "There is no action " + call.action + ".");
  const auto meta = Engine::ParseJson(*metaText);
  const bool readOnly = Member(meta, "actionType") == "readonly";
  const bool serverSeeds = Member(meta, "seedType") == "server";
  const auto serverOnlyMember = meta.find("executeOnlyOnServer");
  const bool serverOnly =
      serverOnlyMember != meta.end() && serverOnlyMember->is_boolean() && serverOnlyMember->get<bool>();

  Engine::Json seeds = Engine::Json::array();
  if (serverSeeds) {
    const auto given = ListOf(scripts.GetRngSeeds(call.action, inputs), count);
    if (!given) throw ServiceError(400, "ActionRejectedError", "The action " + call.action + " gave no seeds.");
    seeds = *given;
  }
  // Without server seeds this fills the whole list with nulls, one for each input.
  while (seeds.size() < count)
    seeds.push_back(nullptr);

  {
    const std::lock_guard sessionLock(sessionMutex);
    session = {};
    for (const auto& row : database.Query("SELECT model, id, sk, data FROM model_rows WHERE uid = ?", {call.uid})) {
      session.rows[{row[0].value_or(""), row[1].value_or(""), row[2].value_or("")}] = row[3].value_or("");
    }
  }
  const auto resultsText = scripts.ExecuteAction(call.action, inputs, Engine::WriteJson(seeds), call.creationTimestamp,
                                                 call.deduplicationId, call.uid);
  Session done;
  {
    const std::lock_guard sessionLock(sessionMutex);
    // Takes the changes out and leaves an empty session, so the database work below needs no
    // session lock.
    done = std::exchange(session, {});
  }

  Engine::Json push = {{"action", call.action},
                       {"creationTimestamp", call.creationTimestamp},
                       {"deduplicationId", call.deduplicationId}};
  const auto results = ListOf(resultsText, count);
  if (!results) {
    // What went wrong is in the log, with the script's stack; the rows stay as they were.
    if (!serverOnly) {
      // Thrown inside the transaction of `DoActions`, this leaves no recorded answer, so a repeat
      // runs the action again. The server-only branch below returns normally, and its empty list
      // is recorded.
      throw ServiceError(400, "ActionRejectedError", "The action " + call.action + " failed on the server.");
    }
    push["message"] = "The action " + call.action + " failed on the server.";
    PushAdminMessage(database, call.uid, "quaywright-failure", Engine::WriteJson(push));
    return Engine::Json::array();
  }

  Engine::Json models = Engine::Json::array();
  // A deleted row is listed without a "data" member. These statements join the transaction that
  // `DoActions` or `LoadSnapshot` has opened.
  for (const auto& [key, data] : done.changed) {
    const auto& [model, id, sk] = key;
    Engine::Json row = {{"model", model}, {"id", id}, {"sk", sk}};
    if (data) {
      database.Execute("INSERT OR REPLACE INTO model_rows (uid, model, id, sk, data) VALUES (?, ?, ?, ?, ?)",
                       {call.uid, model, id, sk, *data});
      row["data"] = Engine::ParseJson(*data);
    } else {
      database.Execute("DELETE FROM model_rows WHERE uid = ? AND model = ? AND id = ? AND sk = ?",
                       {call.uid, model, id, sk});
    }
    models.push_back(std::move(row));
  }

  Engine::Json answer = Engine::Json::array();
  // `ListOf` made `results` at least `count` long, so indexing it is in range; `seeds` can be
  // shorter and is checked.
  for (size_t i = 0; i < std::max<size_t>(count, results->size()); ++i) {
    Engine::Json entry = Engine::Json::object();
    // Seeds and results go out as JSON texts inside the JSON: a seed of 7 is sent as "7".
    if (serverSeeds && i < seeds.size() && !seeds[i].is_null()) entry["seed"] = Engine::WriteJson(seeds[i]);
    if (readOnly || serverOnly) entry["result"] = Engine::WriteJson((*results)[i]);
    answer.push_back(std::move(entry));
  }
  if (serverOnly) {
    push["results"] = answer;
    push["models"] = std::move(models);
    PushAdminMessage(database, call.uid, "quaywright-update", Engine::WriteJson(push));
  }
  return answer;
}

} // namespace Backend
