/*
 * Covers credential profiles from their text on disk to the providers built from them. Tests write
 * the credentials and config files under a temporary home, read them through the shared file or
 * the store chain, and compare options, error messages and the text left after edits. The chain
 * also reaches the account store, which takes part only once UserCrypto has a protection; tests
 * that need it install one first. The fixture provides a fresh home and resets the shared state.
 */
#include "credentials_fixture.h"
#include "engine/core/files.h"
#include "sdk/runtime/config/client_config.h"
#include "sdk/runtime/credentials/account_store.h"
#include "sdk/runtime/credentials/credentials_factory.h"
#include "sdk/runtime/credentials/environment_credentials.h"
#include "sdk/runtime/credentials/process_credentials.h"
#include "sdk/runtime/credentials/profile_store_chain.h"
#include "sdk/runtime/credentials/role_credentials.h"
#include "sdk/runtime/credentials/shared_credentials_file.h"
#include "sdk/runtime/credentials/stored_profile_credentials.h"
#include "sdk/runtime/errors/exceptions.h"

#include <sys/stat.h>

namespace {

using namespace Orvel;
using namespace Orvel::Runtime;
using testing::ElementsAre;
using testing::HasSubstr;
using Type = CredentialProfileType;

class Profiles : public Testing::CredentialsTest {
protected:
  std::filesystem::path Credentials(const std::string& text) { return Home(".orvel/credentials", text); }
  std::filesystem::path Config(const std::string& text) { return Home(".orvel/config", text); }
  // A file that cannot be read gives a marker text, so a comparison fails with a readable message
  // instead of ending the test.
  std::string Read(const std::filesystem::path& path) { return Engine::Files::Read(path).value_or("<none>"); }
};

// Yields options that form a valid basic profile; tests then add a single field to make them valid
// in another way or invalid.
CredentialProfileOptions Keys(std::string access = "AKID", std::string secret = "SECRET") {
  CredentialProfileOptions options;
  options.AccessKey = std::move(access);
  options.SecretKey = std::move(secret);
  return options;
}

TEST_F(Profiles, TheSetOfOptionsTellsTheType) {
  auto options = Keys();
  EXPECT_EQ(CredentialProfileTypeDetector::DetectProfileType(options), Type::Basic);
  options.Token = "TOKEN";
  EXPECT_EQ(CredentialProfileTypeDetector::DetectProfileType(options), Type::Session);
  options.ExternalID = "external";
  // Every field here is usable by itself, but session keys together with an external id match no
  // known type, so there is no result rather than a nearest match.
  EXPECT_EQ(CredentialProfileTypeDetector::DetectProfileType(options), std::nullopt);
  options = {};
  options.RoleRef = "role";
  options.SourceProfile = "base";
  // An empty string counts as not set. Otherwise the serial would stop this from being detected as
  // a plain AssumeRole profile.
  options.MfaSerial = "";
  EXPECT_EQ(CredentialProfileTypeDetector::DetectProfileType(options), Type::AssumeRole);
  // The secret key and token are shown as XXXXX even though both are empty here, so the text does
  // not even reveal whether they are set.
  EXPECT_EQ(options.ToString(),
            "[AccessKey=, CredentialProcess=, EndpointName=, ExternalID=, MfaSerial=, RoleRef=role, "
            "RoleSessionName=, SecretKey=XXXXX, SourceProfile=base, Token=XXXXX, UserIdentity=, "
            "WebIdentityTokenFile=]");
}

TEST_F(Profiles, SectionsOfBothFilesMergeWithTheCredentialsFileWinning) {
  // The dev profile is spread over both files. Its access key appears in each and must come from
  // this one, while region and retry mode exist only in the config file and are added to it.
  Credentials("[dev]\norvel_access_key_id = FROM-CREDENTIALS\norvel_secret_access_key=S\n"
              "[default]\norvel_access_key_id=D\norvel_secret_access_key=DS\n");
  // Shows what the config parser tolerates: two spaces after the profile marker, and a retry mode
  // in capitals. The default section needs no marker, but the plain one is skipped for lack of it.
  Config("[default]\nregion=south-1\n"
         "[profile  dev]\norvel_access_key_id=FROM-CONFIG\nregion=east-1\nretry_mode=STANDARD\n"
         "[plain]\norvel_access_key_id=P\norvel_secret_access_key=PS\n");
  const SharedCredentialsFile file;
  const auto dev = file.TryGetProfile("dev");
  ASSERT_TRUE(dev);
  EXPECT_EQ(dev->Options().AccessKey, "FROM-CREDENTIALS");
  EXPECT_EQ(dev->Region->SystemName, "east-1");
  EXPECT_EQ(dev->RetryMode, RequestRetryMode::Standard);
  EXPECT_EQ(dev->ProfileType(), Type::Basic);
  EXPECT_EQ(file.TryGetProfile("default")->Region->SystemName, "south-1");
  EXPECT_FALSE(file.TryGetProfile("plain")) << "a config section needs the profile marker";
  EXPECT_THAT(file.ListProfileNames(), ElementsAre("dev", "default"));
}

TEST_F(Profiles, BadSettingsMakeAProfileUnreadable) {
  // Each of the first three sections has one fault: a count that is not positive, a key repeated
  // in another case, and a text that is no GUID. The fault costs only its own section, so fine
  // still loads.
  Credentials("[zero]\nmax_attempts=0\n[twice]\nrole_ref=a\nROLE_REF=b\n[guid]\nprofile_guid=nope\n"
              "[fine]\nmax_attempts=3\nendpoint_discovery_enabled=TRUE\ncolour=blue\n");
  const SharedCredentialsFile file;
  EXPECT_FALSE(file.TryGetProfile("zero"));
  EXPECT_FALSE(file.TryGetProfile("twice"));
  EXPECT_FALSE(file.TryGetProfile("guid"));
  const auto fine = file.TryGetProfile("fine");
  ASSERT_TRUE(fine);
  EXPECT_EQ(fine->MaxAttempts, 3);
  EXPECT_EQ(fine->EndpointDiscoveryEnabled, true);
  // Keys the SDK does not know are kept as properties, so they are not lost when a profile is
  // read.
  EXPECT_EQ(fine->Properties, (std::map<std::string, std::string>{{"colour", "blue"}}));
  // Loading and being usable for credentials are separate: the settings are valid, but there are
  // no keys or role to build a provider from.
  EXPECT_FALSE(fine->CanCreateOrvelCredentials());
  EXPECT_THAT(Logged(), testing::Contains(HasSubstr("Invalid value 0 for max_attempts in profile zero. A positive "
                                                    "integer is expected.")));
  EXPECT_THAT(Logged(), testing::Contains(HasSubstr("Skipping section twice because of duplicate property ROLE_REF.")));

  // The fallback configuration still reads the settings of a profile that describes no credentials.
  EXPECT_EQ(ChainProfileSettingsSource()("fine")->MaxAttempts, 3);
  EXPECT_FALSE(ChainProfileSettingsSource()("missing"));
}

TEST_F(Profiles, AMalformedLineFailsTheFileWithoutRepeatingIt) {
  const auto path = Credentials("[default]\norvel_secret_access_key=S\nthe-secret-itself\n");
  // The constructor already reads the file, so the error arises before any profile is asked for.
  // Its message gives the line number and path but masks the line, which may hold part of a
  // secret.
  try {
    SharedCredentialsFile file;
    ADD_FAILURE() << "a malformed file was read";
  } catch (const Engine::FormatError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Line 3:<XXXXX> in file " + path.string() + " does not contain a section, property or comment.");
  }
}

TEST_F(Profiles, RegisteringEditsOnlyItsSectionAndKeepsCommentsAndSecretsPrivate) {
  auto profile = CredentialProfile("dev", Keys("NEW-KEY"));
  profile.RetryMode = RequestRetryMode::Adaptive;
  profile.Region = RegionEndpoint::GetBySystemName("west-1");
  profile.Properties["colour"] = "blue";
  // Registering creates both the folder and the file when they are missing. In the new section the
  // keys come out in alphabetical order, custom properties among them.
  SharedCredentialsFile().RegisterProfile(profile);
  const auto path = SharedCredentialsFile::DefaultFilePath();
  EXPECT_EQ(Read(path), "[dev]\ncolour=blue\norvel_access_key_id=NEW-KEY\norvel_secret_access_key=SECRET\n"
                        "region=west-1\nretry_mode=adaptive\n");
  struct stat info{};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // Only the owner may read or write the file, and only the owner may enter its folder, because
  // the secret key is stored as plain text.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(path.parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // The existing section has keys to replace, one to drop and a comment to keep, and stands
  // between two others. The file also ends without a line break, which an edit elsewhere must not
  // add.
  Credentials("; my keys\n[other]\norvel_access_key_id=O\norvel_secret_access_key=OS\n\n[dev]\n# old key below\n"
              "orvel_access_key_id = OLD\nregion=north-1\nstale=1\n[last]\nx=1");
  profile.Properties.clear();
  profile.Properties["added"] = "yes";
  SharedCredentialsFile().RegisterProfile(profile);
  // Keys already present are changed where they stand, so access key and region keep their places.
  // The stale key goes, and the missing ones follow in the order custom properties first, then
  // secret and retry mode. The sections other and last stay as they were, byte for byte.
  EXPECT_EQ(Read(path), "; my keys\n[other]\norvel_access_key_id=O\norvel_secret_access_key=OS\n\n[dev]\n"
                        "# old key below\norvel_access_key_id=NEW-KEY\nregion=west-1\nadded=yes\n"
                        "orvel_secret_access_key=SECRET\nretry_mode=adaptive\n[last]\nx=1");
}

TEST_F(Profiles, RegisteringRefusesWhatWouldChangeTheFilesForm) {
  const auto path = Credentials("[dev]\nx=1\n");
  struct Case {
    std::string name;
    CredentialProfile profile;
  };
  // Written out unchecked, this one value would become three lines and open a section of its own
  // with a command to run.
  auto injected = CredentialProfile("dev", Keys("AKID\n[evil]\ncredential_process=rm -rf ~"));
  auto badKey = CredentialProfile("dev", Keys());
  badKey.Properties["a=b"] = "1";
  auto section = CredentialProfile("dev", Keys());
  // Key and value are harmless separately, but joined by the equals sign they form "[a=b]", which
  // would be read back as a section header.
  section.Properties["[a"] = "b]";
  auto comment = CredentialProfile("dev", Keys());
  // The leading space does not hide the comment sign, since the line would be read back as a
  // comment and the property lost.
  comment.Properties[" #note"] = "x";
  auto reserved = CredentialProfile("dev", Keys());
  // Region has a field of its own on the profile, so allowing it as a custom property could write
  // the key twice. The same goes for role_ref, which belongs to the options.
  reserved.Properties["region"] = "1";
  auto option = CredentialProfile("dev", Keys());
  option.Properties["role_ref"] = "1";
  auto typeless = CredentialProfile("dev", Keys());
  // An external id beside basic keys matches no profile type, so the profile is refused although
  // each value could be written.
  typeless.Options().ExternalID = "x";
  const std::vector<Case> cases = {
      {"line break", injected},           {"equals in key", badKey},
      {"key read as a section", section}, {"key read as a comment", comment},
      {"reserved key", reserved},         {"option key", option},
      {"not a valid profile", typeless},  {"line break in name", CredentialProfile("dev]\n[x", Keys())}};
  for (const auto& c : cases) {
    EXPECT_THROW(SharedCredentialsFile().RegisterProfile(c.profile), Engine::ArgumentError) << c.name;
  }
  // One check after all cases is enough: any refused profile that had still been written would
  // show up in the text.
  EXPECT_EQ(Read(path), "[dev]\nx=1\n");
}

TEST_F(Profiles, AnEditMeantForAnOlderTextFails) {
  const auto path = Credentials("[dev]\nx=1\n");
  SharedCredentialsFile file;
  ASSERT_TRUE(file.TryGetProfile("dev"));
  // The store reads again before each edit, so the race is between that read and the write.
  OptimisticLockedTextFile text(path);
  // The edit is made in memory on the text read at construction. The file is then replaced from
  // outside, which Persist has to notice before it writes.
  text.Lines.push_back("y=2\n");
  Credentials("[dev]\nx=1\n[theirs]\nz=3\n");
  try {
    text.Persist();
    ADD_FAILURE() << "an edit over a changed file was written";
  } catch (const Engine::IoError& error) {
    EXPECT_THAT(error.what(), HasSubstr("The file has been modified since it was last read."));
  }
  // The other writer's section survives and the refused line is absent, so the failed edit left no
  // trace.
  EXPECT_EQ(Read(path), "[dev]\nx=1\n[theirs]\nz=3\n");
}

TEST_F(Profiles, RenamingCopyingAndListing) {
  // The profile carries a GUID of its own, which lets the test tell whether a copy takes over the
  // identity of its source.
  const auto path = Credentials("[a]\norvel_access_key_id=K\norvel_secret_access_key=S\nprofile_guid=" +
                                std::string("0f8fad5b-d9cb-469f-a165-70867728950e") + "\n");
  // Only the leading marker is removed from a section name. The word profile and the spaces inside
  // the rest belong to the name.
  Config("[profile my profile x]\norvel_access_key_id=K\norvel_secret_access_key=S\n");
  SharedCredentialsFile file;
  EXPECT_THAT(file.ListProfileNames(), ElementsAre("a", "my profile x"));

  file.RenameProfile("a", "a");
  file.CopyProfile("a", "a");
  EXPECT_TRUE(file.TryGetProfile("a")) << "a profile renamed or copied onto itself stays";

  file.CopyProfile("a", "b");
  const auto copy = file.TryGetProfile("b");
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Options().AccessKey, "K");
  // A copy takes over the keys but gets a new unique key, so the two profiles remain
  // distinguishable.
  EXPECT_NE(copy->UniqueKey, file.TryGetProfile("a")->UniqueKey);
  // The target now exists, and copying does not overwrite another profile.
  EXPECT_THROW(file.CopyProfile("a", "b"), Engine::ArgumentError);
  file.RenameProfile("b", "c");
  EXPECT_FALSE(file.TryGetProfile("b"));
  EXPECT_TRUE(file.TryGetProfile("c"));
  try {
    file.RenameProfile("missing", "d");
    ADD_FAILURE();
  } catch (const Engine::ArgumentError& error) {
    EXPECT_STREQ(error.what(), "Cannot rename section. The source section missing does not exist.");
  }
  auto keyless = *file.TryGetProfile("c");
  // Registers the profile without a unique key, so that the helper on the next line has to create
  // one. It must both set it on the object and save it to the file, which is why the two are
  // compared afterwards.
  keyless.UniqueKey.reset();
  file.RegisterProfile(keyless);
  CredentialProfileUtils::EnsureUniqueKeyAssigned(keyless, file);
  EXPECT_EQ(file.TryGetProfile("c")->UniqueKey, keyless.UniqueKey);
  EXPECT_TRUE(keyless.UniqueKey);
  file.UnregisterProfile("c");
  EXPECT_FALSE(file.TryGetProfile("c"));
  // Checks that renaming and removing its copy left the section of the original profile in place.
  EXPECT_THAT(Read(path), HasSubstr("[a]\n"));
}

TEST_F(Profiles, TheFactoryBuildsTheProviderThatAProfileDescribes) {
  // One section per outcome: two that yield keys, one that runs a command, two that name each
  // other as source, and the rest with a missing source, an unusual credential source, an MFA
  // serial or an incomplete set of keys.
  Credentials("[basic]\norvel_access_key_id=K\norvel_secret_access_key=S\n"
              "[session]\norvel_access_key_id=K\norvel_secret_access_key=S\norvel_session_token=T\n"
              "[process]\ncredential_process=echo hello\n"
              "[loop-a]\nrole_ref=r\nsource_profile=loop-b\n[loop-b]\nrole_ref=r\nsource_profile=loop-a\n"
              "[lost]\nrole_ref=r\nsource_profile=nowhere\n"
              "[env-source]\nrole_ref=r\ncredential_source=environment\n"
              "[bad-source]\nrole_ref=r\ncredential_source=moon\n"
              "[mfa]\nrole_ref=r\nsource_profile=basic\nmfa_serial=m\n"
              "[odd]\norvel_access_key_id=K\n");
  const CredentialProfileStoreChain chain;
  // The chain is used twice, to find the profile and as the place where its source_profile is
  // looked up.
  const auto get = [&](const std::string& name) { return chain.TryGetProfile(name)->GetOrvelCredentials(&chain); };

  EXPECT_EQ(get("basic")->GetCredentials()->SecretKey(), "S");
  EXPECT_EQ(get("session")->GetCredentials()->Token(), "T");
  const auto process = std::dynamic_pointer_cast<ProcessOrvelCredentials>(get("process"));
  ASSERT_TRUE(process) << "credential_process is read as the option";
  EXPECT_EQ(process->Command(), "echo hello");

  // Turns the outcome into text, so a provider that is built without complaint shows as "no error"
  // in the comparison.
  const auto message = [&](const std::string& name) {
    try {
      get(name);
      return std::string("no error");
    } catch (const std::exception& error) {
      return std::string(error.what());
    }
  };
  // The sources refer to each other, so following them must end in an error instead of recursing
  // forever. The outer error names the first step, from loop-a to loop-b.
  EXPECT_EQ(message("loop-a"), "Error reading source profile [loop-b] for profile [loop-a].");
  // The lambda is called on the spot to obtain the exception itself, as the message alone does not
  // carry the cause. The inner error names the step back from loop-b to loop-a, where the circle
  // closes.
  EXPECT_EQ(Engine::ErrorMessage(Engine::InnerError([&] {
              try {
                get("loop-a");
              } catch (...) {
                return std::current_exception();
              }
              return std::exception_ptr();
            }())),
            "Error reading source profile [loop-a] for profile [loop-b].");
  EXPECT_EQ(message("lost"), "Source profile [nowhere] was not found.");
  EXPECT_EQ(message("bad-source"), "Credential source [moon] is invalid.");
  // An access key without a secret is not a usable combination. The Try form further down reports
  // the same profile by returning false instead of throwing.
  EXPECT_EQ(message("odd"), "Credential profile [odd] is not valid.  Please ensure the profile contains a valid "
                            "combination of properties.");
  // The profile gets past the source name and fails only when the environment is read, which the
  // fixture has cleared of the SDK's variables.
  EXPECT_THAT(message("env-source"), HasSubstr("were not set with Orvel credentials"))
      << "the lower-case source is matched, and the environment has no keys";
  EXPECT_THROW(chain.TryGetProfile("mfa")->GetOrvelCredentials(&chain, true), Engine::InvalidOperation);
  EXPECT_FALSE(chain.TryGetOrvelCredentials("odd"));
  EXPECT_TRUE(chain.TryGetOrvelCredentials("basic"));
}

TEST_F(Profiles, StoredProfilesProbeForTheirFile) {
  Credentials("[default]\norvel_access_key_id=K\norvel_secret_access_key=S\n");
  const auto other = Home("elsewhere/creds", "[work]\norvel_access_key_id=W\norvel_secret_access_key=WS\n");
  // An empty name stands for the default profile, and without a location the file under the home
  // folder is used.
  EXPECT_EQ(StoredProfileOrvelCredentials("").GetCredentials()->AccessKey(), "K");
  EXPECT_EQ(StoredProfileOrvelCredentials("work", other.string()).GetCredentials()->AccessKey(), "W");
  SetVariable("Orvel_SHARED_CREDENTIALS_FILE", other.string());
  // With no location given, the variable set above now decides which file is meant.
  EXPECT_EQ(StoredProfileCredentials::ResolveSharedCredentialFileLocation(std::nullopt), other);
  // The lookup happens on construction, so an unknown name fails here and not at the first request
  // for credentials.
  EXPECT_THROW(StoredProfileOrvelCredentials("nobody"), Engine::ArgumentError);
  try {
    StoredProfileCredentials::GetProfile("nobody", other.string());
    ADD_FAILURE();
  } catch (const Engine::ArgumentError& error) {
    // The message names both places that were searched, so a reader can tell which file was
    // actually used.
    EXPECT_EQ(std::string(error.what()),
              "Profile nobody was not found in the SDK credential store or at location '" + other.string() + "'.");
  }
}

/// Protection that a test can check: reversible, and refuses what it did not protect.
struct ReversedText : IUserDataProtection {
  std::string Protect(const std::string& text) override { return "enc:" + std::string(text.rbegin(), text.rend()); }
  std::string Unprotect(const std::string& text) override {
    if (!text.starts_with("enc:")) throw Engine::FormatError("not protected for this user");
    // Reads backwards from the end and stops 4 characters short of the start, which undoes the
    // reversal and drops the prefix in one step: "enc:ba" gives "ab".
    return std::string(text.rbegin(), text.rend() - 4);
  }
};

TEST_F(Profiles, TheAccountStoresListWhatTheyHold) {
  // Must come before the first registration. With a protection in place the chain saves to the
  // account store; without one it would write to the credentials file.
  UserCrypto::SetProtection(std::make_shared<ReversedText>());
  const CredentialProfileStoreChain chain;
  chain.RegisterProfile(CredentialProfile("stored", Keys()));
  ProfileManager::RegisterProfile("legacy", "K", "S");
  Credentials("[file]\norvel_access_key_id=K\norvel_secret_access_key=S\n");
  std::vector<std::string> names;
  for (const auto& profile : chain.ListProfiles())
    names.push_back(profile.Name());
  // The chain lists the account store first, in order of registration, and then the shared file.
  // ProfileManager sees only the store's own two entries.
  EXPECT_THAT(names, ElementsAre("stored", "legacy", "file"));
  EXPECT_THAT(ProfileManager::ListProfileNames(), ElementsAre("stored", "legacy"));

  SAMLEndpointManager endpoints;
  endpoints.RegisterEndpoint(SAMLEndpoint("corp", "https://idp.test/saml", SAMLAuthenticationType::Negotiate));
  // This endpoint is registered without an authentication type, so both constructors are covered
  // and both entries must survive the round trip through the store.
  endpoints.RegisterEndpoint(SAMLEndpoint("lab", "https://lab.test/saml"));
  EXPECT_THAT(endpoints.ListEndpointNames(), ElementsAre("corp", "lab"));
  const auto listed = endpoints.ListEndpoints();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].AuthenticationType, SAMLAuthenticationType::Negotiate);
  EXPECT_EQ(listed[1].EndpointUri, "https://lab.test/saml");
}

TEST_F(Profiles, AProfileNamesItsStoreOnlyWhileThatStoreLives) {
  Credentials("[dev]\norvel_access_key_id=K\norvel_secret_access_key=S\n");
  const SharedCredentialsFile file;
  // The file object is still alive, so the profile may point back to it. Such a pointer is valid
  // only as long as that object.
  EXPECT_EQ(file.TryGetProfile("dev")->CredentialProfileStore, &file);

  // The chain and the account store's older view read through stores made for the one call.
  const CredentialProfileStoreChain chain;
  // Null is the only sound value here, because the store that was read has already been destroyed
  // when the call returns.
  EXPECT_EQ(chain.TryGetProfile("dev")->CredentialProfileStore, nullptr);
  EXPECT_EQ(chain.ListProfiles().at(0).CredentialProfileStore, nullptr);
  UserCrypto::SetProtection(std::make_shared<ReversedText>());
  ProfileManager::RegisterProfile("legacy", "K", "S");
  EXPECT_EQ(chain.TryGetProfile("legacy")->CredentialProfileStore, nullptr);
  // The entry at 0 is now the account store's, as that store is listed first; the same check
  // therefore covers the other kind of store.
  EXPECT_EQ(chain.ListProfiles().at(0).CredentialProfileStore, nullptr);
  EXPECT_EQ(ProfileManager::GetProfile("legacy").CredentialProfileStore, nullptr);
}

TEST_F(Profiles, TheAccountStoreNeedsProtectionAndKeepsWhatItCannotRead) {
  const CredentialProfileStoreChain chain;
  // The fixture removes any protection, so the account store starts out unavailable and the
  // registration below falls back to the credentials file.
  EXPECT_FALSE(ProfileManager::IsAvailable());
  chain.RegisterProfile(CredentialProfile("inline", Keys("FILE-KEY")));
  EXPECT_TRUE(std::filesystem::exists(SharedCredentialsFile::DefaultFilePath()));

  UserCrypto::SetProtection(std::make_shared<ReversedText>());
  chain.RegisterProfile(CredentialProfile("stored", Keys("STORE-KEY", "STORE-SECRET")));
  const auto file = PersistenceManager::SettingsFolder() / "RegisteredAccounts.json";
  const auto text = Read(file);
  // The secret must not appear in the saved text as it was given. Its reversed form with the
  // prefix shows that it passed through the installed protection.
  EXPECT_THAT(text, Not(HasSubstr("STORE-SECRET")));
  EXPECT_THAT(text, HasSubstr("enc:TERCES-EROTS"));
  EXPECT_EQ(chain.TryGetOrvelCredentials("stored")->GetCredentials()->SecretKey(), "STORE-SECRET");
  // No location is given, so this also shows that the stored profile lookup reaches the account
  // store.
  EXPECT_EQ(StoredProfileOrvelCredentials("stored").GetCredentials()->AccessKey(), "STORE-KEY");

  const auto key = ProfileManager::RegisterProfile("legacy", "LEGACY-KEY", "LEGACY-SECRET");
  // Registering a known name replaces its secret but returns the same unique key, so references to
  // the entry remain valid.
  EXPECT_EQ(ProfileManager::RegisterProfile("legacy", "LEGACY-KEY", "NEWER"), key) << "the entry is reused";
  EXPECT_EQ(ProfileManager::GetOrvelCredentials("legacy")->GetCredentials()->SecretKey(), "NEWER");
  EXPECT_EQ(ProfileManager::GetProfile("legacy").UniqueKey, key);
  try {
    ProfileManager::GetProfile("missing");
    ADD_FAILURE();
  } catch (const OrvelClientException& error) {
    EXPECT_STREQ(error.what(), "A profile named missing has not been registered.");
  }

  // The older API reads the same entries, and tells an entry of keys from one that lacks them.
  const auto loaded = OrvelCredentialsProfile::LoadFrom("LEGACY");
  EXPECT_EQ(loaded.Name, "legacy") << "display names match ignoring case";
  EXPECT_EQ(loaded.Credentials->GetCredentials()->AccessKey(), "LEGACY-KEY");
  // Persist returns the unique key of the entry it wrote, and loading the entry by name must lead
  // to the same key.
  EXPECT_EQ(OrvelCredentialsProfile("moved", loaded.Credentials).Persist(),
            OrvelCredentialsProfile::LoadCredentialsProfile("moved").UniqueKey());
  ObjectSettings halfKeys("half");
  // The entry claims to hold keys by its type but has no secret. CanCreateFrom answers false and
  // logs the reason, while Validate throws for the same entry.
  halfKeys.Set("DisplayName", "half");
  halfKeys.Set("ProfileType", "Orvel");
  halfKeys.Set("OrvelAccessKey", "ONLY-KEY");
  EXPECT_FALSE(OrvelCredentialsProfile::CanCreateFrom(&halfKeys));
  EXPECT_THAT(Logged(), testing::Contains(HasSubstr("Profile 'half' indicates Orvel credential type but does not "
                                                    "contain Orvel credential key materials")));
  EXPECT_THROW(OrvelCredentialsProfile::Validate(halfKeys), Engine::FormatError);
  ObjectSettings otherType("role");
  otherType.Set("DisplayName", "role");
  otherType.Set("ProfileType", "SAMLRole");
  // Three ways in which an entry cannot be loaded: keys that are incomplete, a type that holds
  // none, and no entry at all. Each must fail with an ArgumentError and a message of its own.
  const std::pair<const ObjectSettings*, std::string> refused[] = {
      {&halfKeys, "Profile 'half' does not contain Orvel credential materials"},
      {&otherType, "Profile 'role' does not contain Orvel credential materials"},
      {nullptr, "Value cannot be null. (Parameter 'os')"},
  };
  for (const auto& [entry, message] : refused) {
    try {
      OrvelCredentialsProfile::LoadFrom(entry);
      ADD_FAILURE() << message;
    } catch (const Engine::ArgumentError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
  try {
    OrvelCredentialsProfile::LoadFrom("missing");
    ADD_FAILURE();
  } catch (const Engine::ArgumentError& error) {
    EXPECT_STREQ(error.what(), "An Orvel credentials or SAML role profile with name 'missing' could not be found.");
  }

  // A file that does not read is moved aside before the next save, not written over.
  Engine::Files::Replace(file, "{ not json");
  // Reading from the damaged store must not throw, and it must not bring back the old key either.
  // The profile may only be absent or come with other keys.
  EXPECT_FALSE(chain.TryGetProfile("stored") && chain.TryGetProfile("stored")->Options().AccessKey == "STORE-KEY");
  // This save starts a new store. The unreadable text is expected next to it under the added
  // ending, so whatever it held can still be recovered by hand.
  chain.RegisterProfile(CredentialProfile("fresh", Keys()));
  EXPECT_EQ(Read(file.string() + ".damaged"), "{ not json");
  EXPECT_TRUE(chain.TryGetProfile("fresh"));
  // None of the above, the damaged store included, may have been logged as an error.
  EXPECT_THAT(log.TakeErrors(), testing::IsEmpty());
}

} // namespace
