#pragma once

#include "sdk/runtime/client/service_client.h"
#include "sdk/runtime/transform/model_type.h"

#include <any>
#include <memory>
#include <string>
#include <string_view>

namespace Orvel::Runtime {

/// Finds and sets properties by dotted paths ("Payload.Filter.Owner").
namespace PaginatedResourceFactory {

/// The type that `path` leads to from `type`, or null when some part of it names no property.
const ModelType* GetPropertyTypeFromPath(const ModelType& type, std::string_view path);

/// Follows `path` from `instance`, an object of `type`, making absent records on the way present, and sets the last
/// property to `value`. Throws `Engine::ArgumentError` for a path that leads nowhere or a value of another type.
void SetPropertyValueAtPath(const ModelType& type, void* instance, std::string_view path, const std::any& value);

template <class T>
void SetPropertyValueAtPath(T& instance, std::string_view path, const std::any& value) {
  SetPropertyValueAtPath(ModelType::Of<T>(), &instance, path, value);
}

} // namespace PaginatedResourceFactory

/// Describes a paged operation of a client: which operation, with which request, and where its page token and its
/// items are found. `Verify` checks the description against the client's operations and their types.
class PaginatedResourceInfo {
public:
  PaginatedResourceInfo& WithClient(std::shared_ptr<OrvelServiceClient> value);
  PaginatedResourceInfo& WithMethodName(std::string value);
  PaginatedResourceInfo& WithRequest(std::shared_ptr<OrvelWebServiceRequest> value);
  PaginatedResourceInfo& WithTokenRequestPropertyPath(std::string value);
  PaginatedResourceInfo& WithTokenResponsePropertyPath(std::string value);
  PaginatedResourceInfo& WithItemListPropertyPath(std::string value);

  const std::shared_ptr<OrvelServiceClient>& Client() const { return client; }
  const std::string& MethodName() const { return methodName; }
  const std::shared_ptr<OrvelWebServiceRequest>& Request() const { return request; }
  /// The path given, or "NextToken".
  std::string TokenRequestPropertyPath() const;
  /// The path given; else "{0}Result.NextToken" when the operation's response has a property named after the
  /// operation's response type less "Response", followed by "Result"; else "NextToken".
  std::string TokenResponsePropertyPath() const;
  const std::string& ItemListPropertyPath() const { return itemListPropertyPath; }

  /// Throws `Engine::ArgumentError` for the first thing that does not fit: no client, no such operation, a request of
  /// another type, and then each path that is empty, leads nowhere, or (for the tokens) to something other than text.
  void Verify() const;

private:
  /// The client's operation of that name that takes the request, or null.
  const OperationInfo* FindOperation() const;

  std::shared_ptr<OrvelServiceClient> client;
  std::string methodName;
  std::shared_ptr<OrvelWebServiceRequest> request;
  std::string tokenRequestPropertyPath;
  std::string tokenResponsePropertyPath;
  std::string itemListPropertyPath;
};

/// The entry of an operation in a client's table of operations.
template <class Request, class Response>
OperationInfo Operation(std::string_view name) {
  return {.Name = name,
          .Request = &ModelType::Of<Request>,
          .Response = &ModelType::Of<Response>,
          .Cast = [](OrvelWebServiceRequest& request) -> void* { return dynamic_cast<Request*>(&request); }};
}

} // namespace Orvel::Runtime
