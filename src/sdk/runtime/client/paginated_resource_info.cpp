/*
 * Describes a paged operation and checks that description against the client's table of
 * operations. Property paths are split at the dots and followed through ModelType, either to learn
 * the type at the end or to write a value into an object. The With methods only store what they
 * are given, so mistakes surface when Verify runs. Verify resolves the operation by name first,
 * then tests the request and the paths against that operation's types.
 */
#include "sdk/runtime/client/paginated_resource_info.h"

#include "engine/core/format.h"
#include "engine/core/text.h"
#include "engine/core/type_name.h"

namespace Orvel::Runtime {

namespace {

constexpr std::string_view NextToken = "NextToken";

std::vector<std::string> PathParts(std::string_view path) {
  return Engine::Text::Split(path, '.');
}

// Passing null as the expected type accepts a property of whatever type. The two token getters
// fall back to a default, so of the paths Verify passes only the item list path can arrive empty.
void VerifyProperty(std::string_view name, const ModelType& type, const std::string& path, const ModelType* expected) {
  if (path.empty()) throw Engine::ArgumentError(Engine::Format("{0} must contain a value.", name));
  const ModelType* found = PaginatedResourceFactory::GetPropertyTypeFromPath(type, path);
  if (!found) throw Engine::ArgumentError(Engine::Format("{0} does not exist on {1}", path, type.Name()));
  // Types are compared by address, which relies on each type having a single ModelType object.
  if (expected && found != expected) {
    throw Engine::ArgumentError(Engine::Format("{0} on {1} is not of type {2}", path, type.Name(), expected->Name()));
  }
}

} // namespace

const ModelType* PaginatedResourceFactory::GetPropertyTypeFromPath(const ModelType& type, std::string_view path) {
  const ModelType* current = &type;
  // For "Payload.Filter.Owner" this steps to the type of Payload, then of Filter, and returns the
  // type of Owner.
  for (const auto& part : PathParts(path)) {
    const auto* property = current->FindProperty(part);
    if (!property) return nullptr;
    current = &property->Type();
  }
  return current;
}

void PaginatedResourceFactory::SetPropertyValueAtPath(const ModelType& type, void* instance, std::string_view path,
                                                      const std::any& value) {
  // Checking the whole path first means an unknown name fails before the instance is touched, and
  // the lookups below need no null test.
  if (!GetPropertyTypeFromPath(type, path))
    throw Engine::ArgumentError(Engine::Format("{0} does not exist on {1}", path, type.Name()));
  const auto parts = PathParts(path);
  const ModelType* current = &type;
  void* owner = instance;
  // Stops one part short, because the last property is assigned rather than entered. With three
  // parts the loop enters parts 0 and 1, and part 2 is set below.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const auto* property = current->FindProperty(parts[i]);
    if (!property->Reach) throw Engine::ArgumentError(Engine::Format("{0} does not exist on {1}", path, type.Name()));
    owner = property->Reach(owner);
    current = &property->Type();
  }
  const auto* last = current->FindProperty(parts.back());
  // A value of the wrong type is only noticed here, so records created on the way stay present
  // after the throw.
  if (!last->Assign(owner, value)) {
    throw Engine::ArgumentError(
        Engine::Format("The value for {0} on {1} is not of type {2}.", path, type.Name(), last->Type().Name()));
  }
}

PaginatedResourceInfo& PaginatedResourceInfo::WithClient(std::shared_ptr<OrvelServiceClient> value) {
  client = std::move(value);
  return *this;
}

PaginatedResourceInfo& PaginatedResourceInfo::WithMethodName(std::string value) {
  methodName = std::move(value);
  return *this;
}

PaginatedResourceInfo& PaginatedResourceInfo::WithRequest(std::shared_ptr<OrvelWebServiceRequest> value) {
  request = std::move(value);
  return *this;
}

PaginatedResourceInfo& PaginatedResourceInfo::WithTokenRequestPropertyPath(std::string value) {
  tokenRequestPropertyPath = std::move(value);
  return *this;
}

PaginatedResourceInfo& PaginatedResourceInfo::WithTokenResponsePropertyPath(std::string value) {
  tokenResponsePropertyPath = std::move(value);
  return *this;
}

PaginatedResourceInfo& PaginatedResourceInfo::WithItemListPropertyPath(std::string value) {
  itemListPropertyPath = std::move(value);
  return *this;
}

std::string PaginatedResourceInfo::TokenRequestPropertyPath() const {
  return tokenRequestPropertyPath.empty() ? std::string(NextToken) : tokenRequestPropertyPath;
}

std::string PaginatedResourceInfo::TokenResponsePropertyPath() const {
  if (!tokenResponsePropertyPath.empty()) return tokenResponsePropertyPath;
  const auto* operation = FindOperation();
  if (!operation || !request || !operation->Cast(*request)) return std::string(NextToken);
  // A response type named "ListItemsResponse" is cut to "ListItems". If it has a property
  // "ListItemsResult", the path becomes "ListItemsResult.NextToken". A name without the suffix is
  // used whole.
  std::string_view name = operation->Response().Name();
  if (name.ends_with("Response")) name.remove_suffix(std::string_view("Response").size());
  if (operation->Response().FindProperty(Engine::Format("{0}Result", name))) {
    return Engine::Format("{0}Result.{1}", name, NextToken);
  }
  return std::string(NextToken);
}

const OperationInfo* PaginatedResourceInfo::FindOperation() const {
  if (!client) return nullptr;
  for (const auto& operation : client->Operations()) {
    // Matches by name alone and takes the first hit. Callers test the request separately through
    // Cast.
    if (operation.Name == methodName) return &operation;
  }
  return nullptr;
}

void PaginatedResourceInfo::Verify() const {
  if (!client) throw Engine::ArgumentError("PaginatedResourceInfo.Client needs to be set.");
  const auto* operation = FindOperation();
  if (!operation) {
    const OrvelServiceClient& given = *client;
    throw Engine::ArgumentError(
        Engine::Format("{0} has no method called {1}", Engine::ShortTypeName(typeid(given)), methodName));
  }
  if (!request || !operation->Cast(*request)) {
    std::string given = "no request";
    if (request) {
      // The typeid of this reference gives the request's runtime class, so the message names what
      // was really passed.
      const OrvelWebServiceRequest& held = *request;
      given = "a " + Engine::ShortTypeName(typeid(held));
    }
    // The outer error says which setting is wrong, and the nested one carries the expected and the
    // given type.
    throw Engine::ArgumentError(
        "PaginatedResourceInfo.Request is an incompatible type.",
        std::make_exception_ptr(Engine::InvalidOperation(
            Engine::Format("{0} takes a {1}, and was given {2}.", methodName, operation->Request().Name(), given))));
  }
  const ModelType& text = ModelType::Of<std::string>();
  VerifyProperty("TokenRequestPropertyPath", operation->Request(), TokenRequestPropertyPath(), &text);
  VerifyProperty("TokenResponsePropertyPath", operation->Response(), TokenResponsePropertyPath(), &text);
  VerifyProperty("ItemListPropertyPath", operation->Response(), ItemListPropertyPath(), nullptr);
}

} // namespace Orvel::Runtime
