#include "sdk/runtime/transform/xml_unmarshaller_context.h"

#include "engine/core/errors.h"
#include "engine/core/format.h"

#include <pugixml.hpp>

namespace Orvel::Runtime {

namespace {

std::string_view LocalName(std::string_view name) {
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool IsText(const pugi::xml_node& node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

} // namespace

XmlUnmarshallerContext::XmlUnmarshallerContext(std::string body, bool maintainResponseBody,
                                               std::shared_ptr<IWebResponseData> response, bool isException)
    : UnmarshallerContext(std::move(body), maintainResponseBody, std::move(response), isException) {
  Parse();
}

XmlUnmarshallerContext::~XmlUnmarshallerContext() = default;

void XmlUnmarshallerContext::Parse() {
  pugi::xml_document document;
  // The defaults leave out declarations, document types, comments, processing instructions and blank text.
  const auto result = document.load_buffer(RawBody().data(), RawBody().size(), pugi::parse_default);
  if (!result) {
    fault = Engine::Format("The answer is not well-formed XML at byte {0}: {1}.", result.offset, result.description());
    return;
  }
  // Depth first, without recursion, so that no nesting can exhaust the stack.
  std::vector<pugi::xml_node> open;
  pugi::xml_node node = document.first_child();
  while (node || !open.empty()) {
    if (!node) {
      steps.push_back({.kind = Node::EndElement, .name = {}, .content = {}, .attributes = {}});
      node = open.back().next_sibling();
      open.pop_back();
      continue;
    }
    if (node.type() != pugi::node_element || (!node.first_child() && !node.first_attribute())) {
      node = node.next_sibling();
      continue;
    }
    Step step{.kind = Node::Element, .name = std::string(LocalName(node.name())), .content = {}, .attributes = {}};
    for (const auto& attribute : node.attributes())
      step.attributes.emplace_back(std::string(LocalName(attribute.name())), attribute.value());
    if (IsText(node.first_child())) step.content = node.first_child().value();
    steps.push_back(std::move(step));
    open.push_back(node);
    node = node.first_child();
  }
}

void XmlUnmarshallerContext::RebuildPath() {
  path.clear();
  for (const auto& name : stack)
    path += "/" + name;
}

bool XmlUnmarshallerContext::Read() {
  if (!fault.empty()) throw Engine::FormatError(fault);
  started = true;
  if (attributes && attribute < attributes->size()) {
    node = Node::Attribute;
    RebuildPath();
    path += "/@" + (*attributes)[attribute++].first;
    return true;
  }
  if (next >= steps.size()) {
    node = Node::None;
    attributes = nullptr;
    return false;
  }
  const Step& step = steps[next++];
  node = step.kind;
  attributes = nullptr;
  attribute = 0;
  if (step.kind == Node::EndElement) {
    stack.pop_back();
  } else {
    stack.push_back(step.name);
    nodeContent = step.content;
    attributes = &step.attributes;
  }
  RebuildPath();
  return true;
}

std::optional<std::string> XmlUnmarshallerContext::ReadText() const {
  if (node == Node::Attribute) return (*attributes)[attribute - 1].second;
  return nodeContent;
}

} // namespace Orvel::Runtime
