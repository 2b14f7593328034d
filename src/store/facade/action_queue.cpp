#include "store/facade/action_queue.h"

#include "engine/async/delay.h"
#include "engine/async/pool.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "framework/core/data_base.h"
#include "framework/core/pub_sub_center.h"
#include "sdk/clients/quaywright/quaywright_client.h"
#include "sdk/runtime/http/web_response.h"
#include "services/chat/chat_notification_message.h"
#include "store/facade/qw_configs.h"
#include "store/runtime/server_push.h"

#include <map>
#include <mutex>

namespace Quillbrook::Core::Quaywright {

namespace {

using namespace std::chrono_literals;
namespace Q = Orvel::Quaywright;

constexpr auto retryInterval = 1000ms;
constexpr size_t failuresPerSummary = 5;
const std::string updateTopic = "quaywright-update";
const std::string failureTopic = "quaywright-failure";

/// The client that all queues share, replaced whole when the actual user id changes.
struct SharedQuaywrightClient {
  std::mutex mutex;
  std::shared_ptr<Q::IOrvelQuaywright> client;

  static SharedQuaywrightClient& Get() {
    static auto& shared = *[] {
      auto* made = new SharedQuaywrightClient;
      QWConfigs::OnActualUserIdChanged().Add([](const QWConfigs::Text& id) { ActionQueue::UpdateQWClient(id); });
      return made;
    }();
    return shared;
  }
};

/// Done when the task has ended, however it ended; cancelled if the stop comes first.
Engine::Task<> EndOf(Engine::AnyTask task, std::stop_token stop) {
  struct Wait {
    Engine::TaskSource<> done;
    std::optional<std::stop_callback<std::function<void()>>> onStop;
  };
  const auto wait = std::make_shared<Wait>();
  task.WhenDone([wait] { wait->done.SetResult(); });
  wait->onStop.emplace(stop, [weak = std::weak_ptr(wait)] {
    if (const auto waiting = weak.lock()) waiting->done.SetCancelled();
  });
  return wait->done.GetTask();
}

Q::Model::DoActionsRequest Request(const PendingAction& action) {
  Q::Model::DoActionsRequest request;
  auto& payload = request.Payload.emplace();
  payload.Action = action.Action;
  payload.Version = action.Version;
  for (const Engine::Json& input : action.Inputs)
    payload.Inputs.push_back(PendingAction::SerializeInput(input));
  payload.CreationTimestamp = action.CreationTimestamp();
  payload.DeduplicationId = action.DeduplicationId();
  return request;
}

/// An answer without its list of results is a failure to retry, not a success with none: a server-seeded action
/// would run without its seeds, and its row would be deleted as sent.
JsonData Answer(const Q::Model::DoActionsResponse& response) {
  if (!response.Results) throw Engine::NullReference("The answer of doActions holds no \"results\".");
  Engine::Json results = Engine::Json::array();
  for (const auto& result : *response.Results) {
    if (!result) throw Engine::NullReference("The answer holds a result that is null.");
    Engine::Json entry = Engine::Json::object();
    if (result->Result) entry["result"] = *result->Result;
    if (result->Seed) entry["seed"] = *result->Seed;
    results.push_back(std::move(entry));
  }
  return JsonData(std::move(results));
}

/// How a failed request counts: not at all (the network), as a failure to retry, or as a rejection that ends it.
enum class Failure { Uncounted, Counted, CountedLogged, Rejected };

Failure Classify(const std::exception_ptr& error, std::exception_ptr& rejection) {
  if (const auto* http = Engine::ErrorAs<Orvel::Runtime::HttpErrorResponseException>(error)) {
    const auto& response = http->Response();
    const int status = response ? response->StatusCode() : 0;
    if (Orvel::Runtime::Extensions::Is4xx(status)) {
      rejection = std::make_exception_ptr(Engine::Error(
          Engine::Format("HttpErrorResponseException msg {0} status {1} headers {2}", std::string(http->what()), status,
                         Engine::Text::Join(response->GetHeaderNames(), ", ")),
          error));
      return Failure::Rejected;
    }
    return Failure::Counted;
  }
  // Any error of a service, an answer that could not be read among them, ends the send when its status says the
  // request was at fault: retrying would only be refused again.
  if (const auto* service = Engine::ErrorAs<Orvel::Runtime::OrvelServiceException>(error)) {
    if (Orvel::Runtime::Extensions::Is4xx(service->StatusCode())) {
      rejection = error;
      return Failure::Rejected;
    }
    return Failure::Counted;
  }
  if (Engine::ErrorAs<Engine::Cancelled>(error) || Engine::ErrorAs<Engine::TimeoutError>(error) ||
      Engine::ErrorAs<Orvel::Runtime::WebException>(error) || Engine::ErrorAs<Engine::IoError>(error)) {
    return Failure::Uncounted;
  }
  if (Engine::ErrorAs<Engine::NullReference>(error)) return Failure::Counted;
  return Failure::CountedLogged;
}

} // namespace

struct ActionQueue::State {
  State(const ActionQueue* owner, std::shared_ptr<PendingEffects> effects)
      : owner(owner), effects(std::move(effects)), _db(QWConfigs::DBFilePath.Value().value_or("GameState.db")),
        _actionStore(_db.OpenTable<PendingAction>("PendingAction")) {}

  const ActionQueue* owner;
  std::shared_ptr<PendingEffects> effects;
  DB::DataBase _db;
  DB::DataTable<PendingAction> _actionStore;

  /// Guards the chain's tail, the cancellation source and `_disposed`; held while a row is deleted after success,
  /// so that a clear or a disposal between the answer and the deletion is seen.
  mutable std::mutex mutex;
  Engine::AnyTask _workerTask = Finished();
  std::stop_source _cancellationTokenSource;
  bool _disposed = false;

  std::mutex sourcesMutex;
  std::map<std::string, Engine::TaskSource<ServerAnswer>> _pendingAsyncActionSources;

  static Engine::AnyTask Finished() {
    Engine::TaskSource<> done;
    done.SetResult();
    return done.GetTask();
  }

  std::stop_token CurrentToken() const {
    const std::lock_guard lock(mutex);
    return _cancellationTokenSource.get_token();
  }

  bool Disposed() const {
    const std::lock_guard lock(mutex);
    return _disposed;
  }

  /// The current source is cancelled only by a disposal, which closes the table: then nothing is deleted.
  void DeleteSent(const PendingAction& action) {
    const std::lock_guard lock(mutex);
    if (_disposed) return;
    _actionStore.Delete(*action.Key);
  }
};

namespace {

using State = ActionQueue::State;

/// Sends the request until the server takes or rejects it, once a second while it fails.
Engine::Task<std::optional<JsonData>> SendNow(std::shared_ptr<State> state, PendingAction action) {
  std::vector<std::string> failures;
  while (true) {
    if (state->Disposed()) {
      throw Engine::Cancelled(Engine::Format("The action {0} was not sent: the store was disposed.", action.Action));
    }
    const auto client = ActionQueue::SharedClient();
    const std::stop_token stop = state->CurrentToken();
    if (QWConfigs::HasActualUserId() && client && client->Config().UserId == QWConfigs::UserId()) {
      std::exception_ptr error;
      try {
        const auto response = co_await client->DoActionsAsync(Request(action), stop).Anywhere();
        co_return Answer(*response);
      } catch (...) {
        error = std::current_exception();
      }
      std::exception_ptr rejection;
      const Failure failure = Classify(error, rejection);
      if (failure == Failure::Rejected) std::rethrow_exception(rejection);
      if (failure != Failure::Uncounted) {
        failures.push_back(Engine::ErrorMessage(error));
        if (failure == Failure::CountedLogged) Engine::Log::Error(failures.back());
        if (failures.size() % failuresPerSummary == 0) {
          std::string last;
          for (size_t i = failures.size() - failuresPerSummary; i < failures.size(); ++i)
            last += failures[i];
          Engine::Log::Error(Engine::Format("Action {0} has been failing {1}", action.Action, failures.size()) +
                             Engine::Format(" times with last {0} errors being ", failuresPerSummary) +
                             Engine::Format("{0}", last));
        }
      }
    }
    try {
      co_await Engine::Delay(retryInterval, stop).Anywhere();
    } catch (const Engine::Cancelled&) {
      // A clear only renews the token: the next round sends with the new one.
    }
  }
}

/// One link of the ordered chain: it starts when the one before has ended, unless it is cancelled first. The hold
/// ends with it.
Engine::Task<std::optional<JsonData>> Link(std::shared_ptr<State> state, Engine::AnyTask previous, PendingAction action,
                                           std::stop_token stop, PendingEffects::Hold) {
  // Made under the chain's lock: it goes on elsewhere at once.
  co_await Engine::ToPool();
  co_await EndOf(previous, stop).Anywhere();
  Engine::ThrowIfCancelled(stop);
  std::optional<JsonData> answer = co_await SendNow(state, action).Anywhere();
  state->DeleteSent(action);
  co_return answer;
}

/// Writes the row, then sends: on the chain when ordered, else at once. An action whose row cannot be written (a full
/// disk, a file that turned read-only) still goes: it has run here already, and only a restart would lose it.
Engine::Task<std::optional<JsonData>> Send(std::shared_ptr<State> state, PendingAction action) {
  try {
    state->_actionStore.Upsert(action);
  } catch (const Platform::Database::DatabaseError& error) {
    Engine::Log::Error("The action {0} cannot be kept, so it is lost if the game ends before the server has it: {1}",
                       action.Action, std::string(error.what()));
  }
  if (action.Ordered) {
    Engine::Task<std::optional<JsonData>> link;
    {
      const std::lock_guard lock(state->mutex);
      if (state->_disposed) throw Engine::Disposed("The action queue was used after it was disposed.");
      // One whose result comes by push runs only on the server; every other ordered action runs here too.
      if (state->effects && !action.HasAsyncResponse) state->effects->Reached(action.Order);
      link = Link(state, state->_workerTask, action, state->_cancellationTokenSource.get_token(),
                  state->effects ? state->effects->Begin() : PendingEffects::Hold());
      state->_workerTask = link;
    }
    co_return co_await link.Anywhere();
  }
  std::optional<JsonData> answer = co_await SendNow(state, action).Anywhere();
  state->DeleteSent(action);
  co_return answer;
}

Engine::Task<ServerAnswer> QueueAsync(std::shared_ptr<State> state, PendingAction action, bool ordered,
                                      bool hasAsyncResponse) {
  action.Ordered = ordered;
  action.HasAsyncResponse = hasAsyncResponse;
  if (!hasAsyncResponse) co_return ServerAnswer{true, co_await Send(state, action).Anywhere()};

  Engine::TaskSource<ServerAnswer> pushed;
  {
    const std::lock_guard lock(state->sourcesMutex);
    state->_pendingAsyncActionSources.insert_or_assign(*action.Key, pushed);
  }
  co_await Send(state, action).Anywhere();
  co_return co_await pushed.GetTask().Anywhere();
}

Engine::Task<> QueueLater(std::shared_ptr<State> state, PendingAction action, bool ordered, bool hasAsyncResponse) {
  const std::string name = action.Action;
  try {
    co_await QueueAsync(state, std::move(action), ordered, hasAsyncResponse).Anywhere();
  } catch (const Engine::Cancelled&) {
    // Called off by a clear or a disposal: nothing went wrong.
  } catch (...) {
    Engine::Log::Error(
        Engine::Format("The action {0} was not sent: {1}", name, Engine::ErrorMessage(std::current_exception())));
  }
}

void HandlePush(const std::weak_ptr<State>& weak, const PubSub::Message& message, bool success) {
  const auto* notification = dynamic_cast<const Chat::ChatNotificationMessage*>(&message);
  const auto state = weak.lock();
  if (!notification || !state) return;
  const std::optional<JsonData> parsed = ReadServerPush(*notification);
  if (!parsed) return;
  const JsonData& push = *parsed;
  const auto text = [&](const char* member) {
    const std::optional<JsonData> value = push[member];
    return value ? value->ToString() : std::string();
  };
  const std::string key = PendingAction::GetActionId(text("creationTimestamp"), text("deduplicationId"));
  std::optional<Engine::TaskSource<ServerAnswer>> waiting;
  {
    const std::lock_guard lock(state->sourcesMutex);
    if (const auto found = state->_pendingAsyncActionSources.find(key);
        found != state->_pendingAsyncActionSources.end()) {
      waiting = found->second;
    }
  }
  if (waiting) waiting->SetResult(ServerAnswer{success, push["results"]});
  if (!success) PubSub::PubSubCenter::Publish(ActionRejectedEvent(state->owner));
}

} // namespace

ActionQueue::ActionQueue(bool clearPendingActions, std::shared_ptr<PendingEffects> effects)
    : state(std::make_shared<State>(this, std::move(effects))) {
  if (clearPendingActions) state->_actionStore.DeleteAll();
  SharedQuaywrightClient::Get();
  UpdateQWClient();

  const std::weak_ptr<State> weak = state;
  PubSub::PubSubCenter::Subscribe(this, updateTopic,
                                  [weak](const PubSub::Message& message) { HandlePush(weak, message, true); });
  PubSub::PubSubCenter::Subscribe(this, failureTopic,
                                  [weak](const PubSub::Message& message) { HandlePush(weak, message, false); });

  const std::string userId = QWConfigs::UserId();
  // A row that cannot be read would stop the store at every start: it is deleted, and the others go out.
  for (PendingAction& row : state->_actionStore.ListDeletingUnreadable("Order")) {
    if (row.IsValid() && row.Source() == userId) {
      const bool ordered = row.Ordered, hasAsyncResponse = row.HasAsyncResponse;
      QueueActionForLater(std::move(row), ordered, hasAsyncResponse);
    } else {
      state->_actionStore.Delete(row);
    }
  }
}

ActionQueue::~ActionQueue() {
  Dispose();
}

void ActionQueue::QueueActionForLater(PendingAction action, bool ordered, bool hasAsyncResponse) {
  QueueLater(state, std::move(action), ordered, hasAsyncResponse);
}

Engine::Task<ServerAnswer> ActionQueue::QueueActionAsync(PendingAction action, bool ordered, bool hasAsyncResponse) {
  return QueueAsync(state, std::move(action), ordered, hasAsyncResponse);
}

int32_t ActionQueue::QueuedActionsCount() const {
  return state->_actionStore.Count();
}

void ActionQueue::Clear() {
  const std::lock_guard lock(state->mutex);
  if (state->_disposed) return;
  state->_cancellationTokenSource.request_stop();
  state->_cancellationTokenSource = std::stop_source();
  state->_actionStore.DeleteAll();
  state->_workerTask = State::Finished();
}

void ActionQueue::Dispose() {
  {
    const std::lock_guard lock(state->mutex);
    if (state->_disposed) return;
    state->_disposed = true;
    state->_cancellationTokenSource.request_stop();
    state->_db.Dispose();
  }
  PubSub::PubSubCenter::Unsubscribe(*this);
  std::map<std::string, Engine::TaskSource<ServerAnswer>> waiting;
  {
    const std::lock_guard lock(state->sourcesMutex);
    waiting.swap(state->_pendingAsyncActionSources);
  }
  for (const auto& [key, source] : waiting)
    source.SetFailure(std::make_exception_ptr(Engine::Cancelled("The store was disposed before the server answered.")));

  SharedQuaywrightClient& shared = SharedQuaywrightClient::Get();
  std::shared_ptr<Q::IOrvelQuaywright> client;
  {
    const std::lock_guard lock(shared.mutex);
    client.swap(shared.client);
  }
  if (client) client->Dispose();
}

void ActionQueue::UpdateQWClient(const std::optional<std::string>&) {
  if (!QWConfigs::HasActualUserId()) return;
  SharedQuaywrightClient& shared = SharedQuaywrightClient::Get();
  const std::lock_guard lock(shared.mutex);
  if (!shared.client || shared.client->Config().UserId != QWConfigs::UserId()) {
    // Called when the account changes: a client that cannot be made leaves the actions queued, and says why.
    try {
      shared.client = std::make_shared<Q::OrvelQuaywrightClient>();
    } catch (...) {
      shared.client.reset();
      Engine::Log::Error(
          Engine::Format("The store cannot reach the backend: {0}", Engine::ErrorMessage(std::current_exception())));
    }
  }
}

std::shared_ptr<Q::IOrvelQuaywright> ActionQueue::SharedClient() {
  SharedQuaywrightClient& shared = SharedQuaywrightClient::Get();
  const std::lock_guard lock(shared.mutex);
  return shared.client;
}

} // namespace Quillbrook::Core::Quaywright
