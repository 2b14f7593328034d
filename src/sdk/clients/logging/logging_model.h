/*
 * Describes analytics events, and the batch that carries them, as structs of optional fields. They
 * nest: a request holds a payload, the payload a list of events, and an event the data of its
 * kind. A Members tuple pairs each JSON key with a pointer to its field, so a field without an
 * entry there is missing for any code that walks the tuple. Keys are spelled out apart from the
 * C++ names, so renaming a field leaves its key unchanged.
 */
#pragma once

#include "sdk/runtime/client/request.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/transform/members.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

/// The wire format of the logging service "2021-06-21". Epochs are whole Unix seconds.
namespace Orvel::Logging {

using Runtime::Field;
using Text = std::optional<std::string>;
using Number = std::optional<int32_t>;
using Flag = std::optional<bool>;

/// The operating-system family of a client.
class Os : public Runtime::OsConstants<Os> {
public:
  using OsConstants::OsConstants;
};

struct OrvelLoggingRequest : Runtime::OrvelWebServiceRequest {};

/// Every error of this service.
struct OrvelLoggingException : Runtime::OrvelServiceException {
  using OrvelServiceException::OrvelServiceException;
};

namespace Model {

// Extras carry nothing yet; a set one is written as an empty object.
struct SessionStartEventExtra {
  // The empty tuple describes a struct without fields in the same way as the others, so code that
  // walks Members needs no special case.
  static constexpr auto Members = std::tuple();
};
// A separate type for this one event, so that a field added here does not appear in the others.
struct SessionEndEventExtra {
  static constexpr auto Members = std::tuple();
};
struct UserEventExtra {
  static constexpr auto Members = std::tuple();
};
struct CustomEventExtra {
  static constexpr auto Members = std::tuple();
};
struct PlayerIdentifierEventExtra {
  static constexpr auto Members = std::tuple();
};
struct CrossAppLinkRequestEventExtra {
  static constexpr auto Members = std::tuple();
};
struct CrossAppLinkApprovalEventExtra {
  static constexpr auto Members = std::tuple();
};

struct SessionStartEvent {
  Text BundleId;
  // A Number is a signed 32-bit value, so an epoch fits up to 2147483647, which falls in January
  // 2038.
  Number ClientEpoch, ClientVer, DcVersion;
  std::optional<SessionStartEventExtra> Extra;
  Text GameLang, HwVer, OsVer;
  Number SessionId;
  // The tuple has to follow the fields, because its initialiser can name just those members that
  // are already declared.
  static constexpr auto Members =
      std::tuple(Field("bundleId", &SessionStartEvent::BundleId), Field("clientEpoch", &SessionStartEvent::ClientEpoch),
                 Field("clientVer", &SessionStartEvent::ClientVer), Field("dcVersion", &SessionStartEvent::DcVersion),
                 Field("extra", &SessionStartEvent::Extra), Field("gameLang", &SessionStartEvent::GameLang),
                 Field("hwVer", &SessionStartEvent::HwVer), Field("osVer", &SessionStartEvent::OsVer),
                 Field("sessionId", &SessionStartEvent::SessionId));
};

struct SessionEndEvent {
  Number ClientEpoch;
  std::optional<SessionEndEventExtra> Extra;
  // SessionEndEpoch is separate from ClientEpoch, so the two times may differ. SessionId has the
  // same key and type as in SessionStartEvent, so an end can be matched to its start.
  Number SessionEndEpoch, SessionId;
  static constexpr auto Members = std::tuple(
      Field("clientEpoch", &SessionEndEvent::ClientEpoch), Field("extra", &SessionEndEvent::Extra),
      Field("sessionEndEpoch", &SessionEndEvent::SessionEndEpoch), Field("sessionId", &SessionEndEvent::SessionId));
};

// Has no SessionId, so the event alone does not tell which session it belongs to.
struct UserEvent {
  Text BundleId;
  Number ClientEpoch, ClientVer;
  Text DevName, DevVer;
  std::optional<UserEventExtra> Extra;
  // PlayerIdentifierEvent has a HwUdid under the same key, so the two kinds can be matched on it.
  Text GameLang, HwUdid;
  Number InstallEpoch;
  Text OsVer, StoreLocale;
  static constexpr auto Members = std::tuple(
      Field("bundleId", &UserEvent::BundleId), Field("clientEpoch", &UserEvent::ClientEpoch),
      Field("clientVer", &UserEvent::ClientVer), Field("devName", &UserEvent::DevName),
      Field("devVer", &UserEvent::DevVer), Field("extra", &UserEvent::Extra), Field("gameLang", &UserEvent::GameLang),
      Field("hwUdid", &UserEvent::HwUdid), Field("installEpoch", &UserEvent::InstallEpoch),
      Field("osVer", &UserEvent::OsVer), Field("storeLocale", &UserEvent::StoreLocale));
};

struct CustomEvent {
  Number ClientEpoch;
  std::optional<CustomEventExtra> Extra;
  // Since the field is a string, its JSON is escaped once more when the request is written:
  // {"a":1} goes out as "{\"a\":1}".
  Text Metadata; ///< the event's fields as one JSON text
  Text Name;
  Number SessionId;
  static constexpr auto Members =
      std::tuple(Field("clientEpoch", &CustomEvent::ClientEpoch), Field("extra", &CustomEvent::Extra),
                 Field("metadata", &CustomEvent::Metadata), Field("name", &CustomEvent::Name),
                 Field("sessionId", &CustomEvent::SessionId));
};

// Gathers identifiers from different platforms in one struct; as each is optional, a client can
// leave unset those that its platform lacks.
struct PlayerIdentifierEvent {
  Text Adid, AndroidId, Asid;
  Number ClientEpoch;
  Text EncryptedSocialLoginId;
  std::optional<PlayerIdentifierEventExtra> Extra;
  Text SocialLoginAttributionId, HwUdid, IosVendorId;
  Number SessionId;
  // The first argument is the wire key and need not resemble the field. Two entries here have keys
  // unlike their C++ names and pass that name as a third argument, so deriving keys from field
  // names would break them.
  static constexpr auto Members = std::tuple(
      Field("adid", &PlayerIdentifierEvent::Adid), Field("androidId", &PlayerIdentifierEvent::AndroidId),
      Field("asid", &PlayerIdentifierEvent::Asid), Field("clientEpoch", &PlayerIdentifierEvent::ClientEpoch),
      Field("encryptedFacebookId", &PlayerIdentifierEvent::EncryptedSocialLoginId, "EncryptedSocialLoginId"),
      Field("extra", &PlayerIdentifierEvent::Extra),
      Field("fbAttributionId", &PlayerIdentifierEvent::SocialLoginAttributionId, "SocialLoginAttributionId"),
      Field("hwUdid", &PlayerIdentifierEvent::HwUdid), Field("iosVendorId", &PlayerIdentifierEvent::IosVendorId),
      Field("sessionId", &PlayerIdentifierEvent::SessionId));
};

/// An ad-network install attribution; its keys alone are dash-separated.
struct SkAdNetworkEvent {
  // Unlike the other event kinds, this one has no ClientEpoch and no Extra.
  Text AdNetworkId;
  Number AppId;
  Text AttributionSignature;
  Number CampaignId, ConversionValue;
  // A Flag has three states: unset, false and true. Testing the optional itself asks whether it is
  // set, so a DidWin that holds false still tests as true; read the value with *DidWin.
  Flag DidWin;
  Number FidelityType;
  Flag Redownload;
  // Like AppId, a signed 32-bit number, so an id above 2147483647 does not fit.
  Number SourceAppId;
  Text TransactionId, Version;
  static constexpr auto Members = std::tuple(
      Field("ad-network-id", &SkAdNetworkEvent::AdNetworkId), Field("app-id", &SkAdNetworkEvent::AppId),
      Field("attribution-signature", &SkAdNetworkEvent::AttributionSignature),
      Field("campaign-id", &SkAdNetworkEvent::CampaignId),
      Field("conversion-value", &SkAdNetworkEvent::ConversionValue), Field("did-win", &SkAdNetworkEvent::DidWin),
      Field("fidelity-type", &SkAdNetworkEvent::FidelityType), Field("redownload", &SkAdNetworkEvent::Redownload),
      Field("source-app-id", &SkAdNetworkEvent::SourceAppId), Field("transaction-id", &SkAdNetworkEvent::TransactionId),
      Field("version", &SkAdNetworkEvent::Version));
};

struct CrossAppLinkRequestEvent {
  Number ClientEpoch;
  Text DestinationApp;
  std::optional<CrossAppLinkRequestEventExtra> Extra;
  static constexpr auto Members = std::tuple(Field("clientEpoch", &CrossAppLinkRequestEvent::ClientEpoch),
                                             Field("destinationApp", &CrossAppLinkRequestEvent::DestinationApp),
                                             Field("extra", &CrossAppLinkRequestEvent::Extra));
};

// Has the fields of the request event, with an Extra type of its own, and adds DestinationUID.
struct CrossAppLinkApprovalEvent {
  Number ClientEpoch;
  Text DestinationApp, DestinationUID;
  std::optional<CrossAppLinkApprovalEventExtra> Extra;
  static constexpr auto Members = std::tuple(Field("clientEpoch", &CrossAppLinkApprovalEvent::ClientEpoch),
                                             Field("destinationApp", &CrossAppLinkApprovalEvent::DestinationApp),
                                             Field("destinationUID", &CrossAppLinkApprovalEvent::DestinationUID),
                                             Field("extra", &CrossAppLinkApprovalEvent::Extra));
};

/// One analytics event: the game sets exactly one kind.
struct Event {
  // The struct does not enforce the rule of one kind; the code that fills it must. For a session
  // start, SessionStart is set and the other seven stay empty.
  std::optional<Model::CrossAppLinkApprovalEvent> CrossAppLinkApproval;
  std::optional<Model::CrossAppLinkRequestEvent> CrossAppLinkRequest;
  // Field and type are both called CustomEvent, so the type is written with its namespace to keep
  // the name's meaning the same throughout the struct.
  std::optional<Model::CustomEvent> CustomEvent;
  std::optional<PlayerIdentifierEvent> PlayerIdentifier;
  std::optional<SessionEndEvent> SessionEnd;
  std::optional<SessionStartEvent> SessionStart;
  std::optional<SkAdNetworkEvent> SkAdNetwork;
  std::optional<UserEvent> User;
  // A new kind needs an entry here as well as its optional field above.
  static constexpr auto Members =
      std::tuple(Field("crossAppLinkApproval", &Event::CrossAppLinkApproval),
                 Field("crossAppLinkRequest", &Event::CrossAppLinkRequest), Field("customEvent", &Event::CustomEvent),
                 Field("playerIdentifier", &Event::PlayerIdentifier), Field("sessionEnd", &Event::SessionEnd),
                 Field("sessionStart", &Event::SessionStart), Field("skAdNetwork", &Event::SkAdNetwork),
                 Field("user", &Event::User));
};

struct LogEventsPayload {
  // An element can itself be empty, so test each one before reading it. The vector has no unset
  // state: a batch without events is an empty list.
  std::vector<std::optional<Event>> Events;
  // Given once for the batch, so it holds for all of its events.
  std::optional<Logging::Os> Os;
  static constexpr auto Members =
      std::tuple(Field("events", &LogEventsPayload::Events), Field("os", &LogEventsPayload::Os));
};

/// A batch of events; the analytics queue's persisted record is one.
struct LogEventsRequest : OrvelLoggingRequest {
  // An unset Payload is a different state from a payload whose Events list is empty.
  std::optional<LogEventsPayload> Payload;
};

/// The body of a success is not read.
struct LogEventsResponse : Runtime::OrvelWebServiceResponse {};

} // namespace Model

} // namespace Orvel::Logging
