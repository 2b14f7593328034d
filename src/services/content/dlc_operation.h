#pragma once

#include "engine/core/errors.h"
#include "engine/core/event.h"
#include "engine/core/format.h"
#include "engine/core/log.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

/// Operations of downloadable content: each call of the manager returns one, which completes at once or when the
/// asset package or a web request has finished. An operation is used once and raises `Completed` exactly once; a
/// subscriber that arrives after completion is called at once.
namespace Quillbrook::DLC::Operations {

enum class DLCOperationStatus { None = 0, InProgress = 1, Success = 2, Failed = 3, Cancelled = 4 };

template <class T = void>
class IDLCOperation;

/// What every operation offers.
template <>
class IDLCOperation<void> {
public:
  using Handler = std::function<void(IDLCOperation<>&)>;

  virtual ~IDLCOperation() = default;
  /// Subscribes to the completion; called at once when the operation is complete already.
  virtual Engine::HandlerId AddCompleted(Handler handler) = 0;
  virtual void RemoveCompleted(Engine::HandlerId handler) = 0;
  virtual DLCOperationStatus Status() const = 0;
  virtual std::string ErrorMessage() const = 0;
};

/// An operation with a result.
template <class T>
class IDLCOperation : public IDLCOperation<void> {
public:
  virtual T Result() const = 0;

  /// The completion, with the operation in its own type.
  template <class Handler>
    requires(std::is_invocable_v<Handler&, IDLCOperation<T>&> && !std::is_invocable_v<Handler&, IDLCOperation<>&>)
  Engine::HandlerId AddCompleted(Handler handler) {
    return static_cast<IDLCOperation<>&>(*this).AddCompleted(
        IDLCOperation<>::Handler([handler = std::move(handler)](IDLCOperation<>& operation) mutable {
          handler(static_cast<IDLCOperation<T>&>(operation));
        }));
  }
  using IDLCOperation<void>::AddCompleted;
};

namespace Detail {

/// The subscribers of one completion.
class Subscribers {
public:
  Engine::HandlerId Add(IDLCOperation<>::Handler handler) {
    const auto id = Engine::HandlerId(++lastId);
    handlers.emplace_back(id, std::move(handler));
    return id;
  }
  void Remove(Engine::HandlerId id) {
    std::erase_if(handlers, [id](const auto& entry) { return entry.first == id; });
  }
  /// Calls each subscriber once, over a snapshot: a subscriber may remove itself.
  void Raise(IDLCOperation<>& operation) {
    const auto snapshot = handlers;
    for (const auto& [id, handler] : snapshot)
      handler(operation);
  }

private:
  uint64_t lastId = 0;
  std::vector<std::pair<Engine::HandlerId, IDLCOperation<>::Handler>> handlers;
};

} // namespace Detail

/// The state that every operation keeps: the status only moves forward, the progress only grows within 0..1, and
/// nothing changes once the operation is complete.
template <class Interface>
class OperationCore : public Interface {
public:
  Engine::HandlerId AddCompleted(IDLCOperation<>::Handler handler) override {
    const auto id = subscribers.Add(handler);
    if (IsComplete) handler(*this);
    return id;
  }
  using Interface::AddCompleted;
  void RemoveCompleted(Engine::HandlerId handler) override { subscribers.Remove(handler); }

  DLCOperationStatus Status() const override { return _status; }
  void SetStatus(DLCOperationStatus status) {
    RefuseWhenComplete();
    if (status < _status) {
      throw Engine::InvalidOperation(Engine::Format("Operation state cannot be set to ${0} from ${1}",
                                                    static_cast<int>(status), static_cast<int>(_status)));
    }
    _status = status;
  }

  float Progress() const { return _progress; }
  void SetProgress(float progress) {
    RefuseWhenComplete();
    if (progress < 0 || progress > 1) {
      throw Engine::ArgumentError(Engine::Format("Value out of range [{0}]. Value must be between 0 and 1", progress));
    }
    if (progress < _progress) throw Engine::ArgumentError("Progress can only increase in value");
    _progress = progress;
  }

  std::string ErrorMessage() const override { return _errorMessage; }
  void SetErrorMessage(std::string message) {
    RefuseWhenComplete();
    _errorMessage = std::move(message);
  }

  void MarkOperationAsComplete() {
    RefuseWhenComplete();
    if (_status < DLCOperationStatus::Success) {
      throw Engine::InvalidOperation(
          Engine::Format("Current state is ${0} but marked as complete", static_cast<int>(_status)));
    }
    IsComplete = true;
    subscribers.Raise(*this);
  }

  bool IsComplete = false;

protected:
  void RefuseWhenComplete() const {
    if (IsComplete) throw Engine::InvalidOperation("Operation is marked as complete and cannot be modified");
  }

private:
  DLCOperationStatus _status = DLCOperationStatus::None;
  float _progress = 0;
  std::string _errorMessage;
  Detail::Subscribers subscribers;
};

/// An operation whose outcome its creator sets.
template <class T = void>
class DLCOperation : public OperationCore<IDLCOperation<T>> {
public:
  T Result() const override { return _result; }
  void SetResult(T result) {
    this->RefuseWhenComplete();
    _result = std::move(result);
  }

private:
  T _result{};
};

template <>
class DLCOperation<void> : public OperationCore<IDLCOperation<>> {};

/// Operations that are complete when made.
struct DLCOperationFactory {
  template <class T>
  static std::shared_ptr<DLCOperation<T>> CreateSuccessOperation(T result) {
    return Completed<T>(DLCOperationStatus::Success, {}, std::move(result));
  }

  template <class T>
  static std::shared_ptr<DLCOperation<T>> CreateFailedOperationWithErrorMessage(std::string message, T result) {
    return Completed<T>(DLCOperationStatus::Failed, std::move(message), std::move(result));
  }

private:
  template <class T>
  static std::shared_ptr<DLCOperation<T>> Completed(DLCOperationStatus status, std::string message, T result) {
    auto operation = std::make_shared<DLCOperation<T>>();
    operation->SetProgress(1);
    operation->SetStatus(status);
    operation->SetErrorMessage(std::move(message));
    operation->SetResult(std::move(result));
    operation->MarkOperationAsComplete();
    return operation;
  }
};

} // namespace Quillbrook::DLC::Operations
