#pragma once

#include "characters/content/saved_character_info.h"
#include "engine/scene/type.h"

/// A saved look is written in its JSON form, for the save file.
template <>
struct Engine::Codec<SavedCharacterInfo> : Engine::PlainCodec<SavedCharacterInfo> {
  static void Write(const SavedCharacterInfo& field, Json& out) { out = field.ToJson(); }

  static void Read(const Json& value, SavedCharacterInfo& field, LoadContext& context) {
    try {
      field = value.is_null() ? SavedCharacterInfo() : SavedCharacterInfo::FromJson(value);
    } catch (const Engine::FormatError& error) {
      context.Fail(error.what());
    }
  }
};
