#pragma once

// Only for the script folder's own sources: it brings in the engine's headers.

#include "platform/script/value.h"

#include <jsc/jsc.h>

#include <string>

namespace Script {

/// Text that the engine's library hands over, freed with it.
class GlibText {
public:
  explicit GlibText(char* text) : text(text) {}
  GlibText(const GlibText&) = delete;
  ~GlibText() { g_free(text); }

  const char* Get() const { return text; }

private:
  char* text;
};

struct ValueAccess {
  static JSCValue* Raw(const Value& value) { return static_cast<JSCValue*>(value.handle); }
  /// Takes over a reference that the engine handed out.
  static Value Take(JSCValue* value) { return Value(value); }
  /// Gives up the value's reference, for the engine to take over.
  static JSCValue* Release(Value& value) { return static_cast<JSCValue*>(std::exchange(value.handle, nullptr)); }
};

/// Throws what a script threw in the last call into `context`, and clears it there.
void ThrowIfFailed(JSCContext* context);

} // namespace Script
