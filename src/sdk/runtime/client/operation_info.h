#pragma once

#include <string_view>

namespace Orvel::Runtime {

class ModelType;
class OrvelWebServiceRequest;

/// One operation of a service client, as the paging descriptor finds it by name: its request and response types.
struct OperationInfo {
  std::string_view Name;
  const ModelType& (*Request)();
  const ModelType& (*Response)();
  /// The request as the operation's own request type, or null when it is another.
  void* (*Cast)(OrvelWebServiceRequest& request);
};

} // namespace Orvel::Runtime
