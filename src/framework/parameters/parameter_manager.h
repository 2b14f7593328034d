#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace Quillbrook::Core::Parameters {

/// The records of one type, in load order.
using RecordList = std::vector<std::any>;

/// Every record of one type, in load order. Nothing is looked up until a walk begins; a walk then follows the list as
/// it is at that moment and sees records appended to it during the walk. Each `begin` starts a fresh walk.
template <class T>
class ParameterSequence {
public:
  struct End {};

  class Iterator {
  public:
    T operator*() const { return std::any_cast<const T&>((*list)[index]); }
    Iterator& operator++() {
      ++index;
      return *this;
    }
    bool operator==(End) const { return !list || index >= list->size(); }

  private:
    friend class ParameterSequence;
    explicit Iterator(std::shared_ptr<const RecordList> list) : list(std::move(list)) {}
    std::shared_ptr<const RecordList> list;
    size_t index = 0;
  };

  explicit ParameterSequence(std::function<std::shared_ptr<const RecordList>()> lookUp) : lookUp(std::move(lookUp)) {}

  Iterator begin() const { return Iterator(lookUp()); }
  End end() const { return {}; }

private:
  std::function<std::shared_ptr<const RecordList>()> lookUp;
};

/// Typed parameter records by type and identifier, as the game and the debug tools read them.
class IParameterManager {
public:
  virtual ~IParameterManager() = default;

  template <class T>
  ParameterSequence<T> GetParameters() const {
    return ParameterSequence<T>([this] { return OrderedParameters(typeid(T)); });
  }

  /// The record registered under the identifier. Throws `ArgumentError` without an identifier when T has records.
  template <class T>
  std::optional<T> GetParameter(const std::optional<std::string>& identifier) const {
    const std::any* record = ParameterById(typeid(T), identifier);
    if (!record) return std::nullopt;
    return std::any_cast<const T&>(*record);
  }

  /// The one record of a key-value type.
  template <class T>
  std::optional<T> GetKeyValueParameter() const {
    const std::any* record = KeyValueParameter(typeid(T));
    if (!record) return std::nullopt;
    return std::any_cast<const T&>(*record);
  }

protected:
  virtual std::shared_ptr<const RecordList> OrderedParameters(const std::type_info& type) const = 0;
  virtual const std::any* ParameterById(const std::type_info& type,
                                        const std::optional<std::string>& identifier) const = 0;
  virtual const std::any* KeyValueParameter(const std::type_info& type) const = 0;
};

/// What the parameter data loader fills the store with.
class IMutableParameterManager {
public:
  virtual ~IMutableParameterManager() = default;

  /// Appends an identified record; a later record of the same identifier is the one looked up, and both are listed.
  /// Throws `ArgumentError` without an identifier.
  template <class T>
  void LoadParameter(T record, const std::optional<std::string>& identifier) {
    LoadRecord(typeid(T), std::any(std::move(record)), identifier);
  }

  /// Drops every identified record of T; its key-value record stays.
  template <class T>
  void RemoveParameters() {
    RemoveRecords(typeid(T));
  }

  /// Sets, or replaces, the one record of a key-value type.
  template <class T>
  void SetKeyValueParameter(T record) {
    SetKeyValueRecord(typeid(T), std::any(std::move(record)));
  }

protected:
  virtual void LoadRecord(const std::type_info& type, std::any record,
                          const std::optional<std::string>& identifier) = 0;
  virtual void RemoveRecords(const std::type_info& type) = 0;
  virtual void SetKeyValueRecord(const std::type_info& type, std::any record) = 0;
};

/// The parameter store: filled once at start-up from the parameter file, read for the rest of the run. Main thread.
class ParameterManager : public IMutableParameterManager, public IParameterManager {
protected:
  void LoadRecord(const std::type_info& type, std::any record, const std::optional<std::string>& identifier) override;
  void RemoveRecords(const std::type_info& type) override;
  void SetKeyValueRecord(const std::type_info& type, std::any record) override;
  std::shared_ptr<const RecordList> OrderedParameters(const std::type_info& type) const override;
  const std::any* ParameterById(const std::type_info& type,
                                const std::optional<std::string>& identifier) const override;
  const std::any* KeyValueParameter(const std::type_info& type) const override;

private:
  std::map<std::type_index, std::shared_ptr<RecordList>> _orderedParameters;
  std::map<std::type_index, std::any> _parameterKeyValueMapping;
  std::map<std::type_index, std::map<std::string, std::any, std::less<>>> _parameterIdMappings;
};

} // namespace Quillbrook::Core::Parameters
