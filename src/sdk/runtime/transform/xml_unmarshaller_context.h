#pragma once

#include "sdk/runtime/transform/unmarshaller_context.h"

#include <string>
#include <utility>
#include <vector>

namespace Orvel::Runtime {

/// Reads an XML answer node by node: each element as it starts, then each of its attributes, then its end. The path
/// of an element is "/" and the names of the open elements joined by "/" ("/Response/Error/Code"); an attribute's is
/// its element's path, "/@" and its name. Declarations, comments, document types and blank text are passed over, and
/// so is an element that holds neither content nor attributes.
///
/// A body that is not well-formed XML fails at the first `Read` with `Engine::FormatError`.
class XmlUnmarshallerContext final : public UnmarshallerContext {
public:
  /// Keeps the body as `JsonUnmarshallerContext` does.
  XmlUnmarshallerContext(std::string body, bool maintainResponseBody, std::shared_ptr<IWebResponseData> response,
                         bool isException);
  ~XmlUnmarshallerContext() override;

  bool Read() override;
  /// An attribute's value; else the text that the current element begins with ("" when it begins with an element).
  std::optional<std::string> ReadText() const override;
  /// The number of open elements.
  int CurrentDepth() const override { return int(stack.size()); }
  const std::string& CurrentPath() const override { return path; }

  bool IsStartElement() const override { return node == Node::Element; }
  bool IsEndElement() const override { return node == Node::EndElement; }
  bool IsAttribute() const { return node == Node::Attribute; }
  bool IsStartOfDocument() const override { return !started; }

private:
  enum class Node { None, Element, EndElement, Attribute };

  struct Step {
    Node kind;
    std::string name;    ///< the element's local name
    std::string content; ///< the text it begins with
    std::vector<std::pair<std::string, std::string>> attributes;
  };

  void Parse();
  void RebuildPath();

  std::vector<Step> steps;
  std::string fault;
  size_t next = 0;
  bool started = false;

  Node node = Node::None;
  std::vector<std::string> stack;
  std::string path;
  std::string nodeContent;
  const std::vector<std::pair<std::string, std::string>>* attributes = nullptr;
  size_t attribute = 0; ///< the next attribute of the current element to visit
};

} // namespace Orvel::Runtime
