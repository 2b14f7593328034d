/*
 * Runs the SDK's clients against a real local backend over HTTPS, with its data in a temporary
 * folder for each test. The LocalBackend fixture points the process-wide client configuration at
 * that backend; logging in stores a token and user id there, which later calls send. Tests
 * therefore switch user, server or certificate by changing that configuration between calls. Mails
 * are read back from the folder the backend writes them to, and their pages are opened and
 * submitted as a browser would. Failures are checked by exception type or by status, and some
 * tests also look into the stored files or race several connections.
 */
#include "backend/backend.h"
#include "backend/certificate.h"
#include "backend/database.h"
#include "backend/routes.h"
#include "engine/core/digest.h"
#include "engine/core/files.h"
#include "engine/core/random.h"
#include "sdk/clients/crossapp/crossapp_client.h"
#include "sdk/clients/logging/logging_client.h"
#include "sdk/clients/userid/userid_client.h"
#include "sdk/runtime/http/transport.h"
#include "sdk_fixture.h"
#include "support/temporary_folder.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <iterator>
#include <set>
#include <thread>

namespace {

using namespace Orvel;
using namespace std::chrono_literals;
namespace Q = Orvel::Quaywright::Model;
namespace U = Orvel::UserID::Model;

// Runs a test against a backend of its own. The members are built before the constructor's body
// runs, so the backend already has its address and certificate when they are put into the
// configuration. Token and user id are cleared because the configuration is static and could still
// hold those of an earlier test.
class LocalBackend : public Testing::SdkTest {
protected:
  LocalBackend() {
    OrvelConfigs::SetServiceURL(backend.Url());
    OrvelConfigs::SetCertificateAuthorityFile(backend.CertificateAuthority().string());
    OrvelConfigs::SetAuthToken(std::nullopt);
    OrvelConfigs::SetUserId(std::nullopt);
  }

  /// Logs in with a new device identity and makes it the one that clients send.
  U::Account LogInAsNewDevice() {
    // A random id makes each call a different device, and CreateIfNeeded turns it into a new
    // account. Calling this twice in a test therefore gives two separate users, the later of which
    // is the active one. A device login carries no credential, hence the empty first value.
    U::LoginRequest request;
    request.Payload.emplace().CreateIfNeeded = true;
    request.Payload->Credentials.push_back(
        U::LoginInfo{std::nullopt, Engine::Random::Uuid(), UserID::LoginTypeId::HashRandom});
    const auto account = *Users()->LoginAsync(request).Get()->Account;
    // Token and user id are replaced together, because the backend refuses a token that comes with
    // another user's id.
    OrvelConfigs::SetAuthToken(account.Token);
    OrvelConfigs::SetUserId(account.Uid);
    return account;
  }

  // Builds a new client for each call, so it starts from the configuration as it stands at that
  // moment.
  static std::shared_ptr<UserID::OrvelUserIDClient> Users() {
    UserID::OrvelUserIDConfig config;
    config.SetRetryMode(Runtime::RequestRetryMode::Standard);
    config.SetTimeout(30s);
    return std::make_shared<UserID::OrvelUserIDClient>(config);
  }

  // Gives the status and the body as one string, such as "200 {...}", so that a single matcher can
  // check both. A refusal like 404 or 410 comes back the same way and does not throw.
  static std::string Get(const std::string& url) {
    Runtime::HttpClient client({});
    const auto answer = client.SendAsync({.Method = "GET", .Url = url}, {}).Get();
    return std::to_string(answer->StatusCode()) + " " + answer->ResponseBody().OpenResponse();
  }

  /// The links of the mails of a kind ("link", "reset") that `server` sent.
  static std::set<std::string> MailedLinks(const Backend::Server& server, const std::string& kind) {
    // A set keeps the links sorted, which the set difference between two calls relies on.
    std::set<std::string> links;
    for (const auto& entry : std::filesystem::directory_iterator(server.MailFolder())) {
      if (entry.path().filename().string().find("-" + kind + "-") == std::string::npos) continue;
      const auto text = *Engine::Files::Read(entry.path());
      const auto at = text.find(server.Url() + "/mail/");
      // A link runs to the end of its line. If no newline follows, the length becomes larger than
      // what is left, and substr stops at the end of the text.
      if (at != std::string::npos) links.insert(text.substr(at, text.find('\n', at) - at));
    }
    return links;
  }

  /// The link of the mail of a kind; the tests that use it send one of each.
  std::string MailedLink(const std::string& kind) const {
    // With several mails of a kind this would give the first in sorted order, not the newest. With
    // none it gives an empty string, which callers can test for.
    const auto links = MailedLinks(backend, kind);
    return links.empty() ? std::string() : *links.begin();
  }

  /// Logs in with an e-mail address and a credential.
  static Engine::Task<std::shared_ptr<U::LoginResponse>> EmailLogin(const std::string& email,
                                                                    const std::string& credential) {
    // CreateIfNeeded stays unset, as this login is meant to find an account that exists. The task
    // is returned unfinished, so a caller can wait for the answer or hand it to FailureOf.
    U::LoginRequest login;
    login.Payload.emplace().Credentials.push_back(U::LoginInfo{credential, email, UserID::LoginTypeId::Email});
    return Users()->LoginAsync(login);
  }

  /// Posts a form as a browser does.
  static std::string PostForm(const std::string& url, const std::string& form) {
    // The method is left at its default, unlike in Get, which names its own. The answer has the
    // same form as there, status first.
    Runtime::HttpClient client({});
    const auto answer =
        client
            .SendAsync({.Url = url, .Headers = {{"Content-Type", "application/x-www-form-urlencoded"}}, .Body = form},
                       {})
            .Get();
    return std::to_string(answer->StatusCode()) + " " + answer->ResponseBody().OpenResponse();
  }

  // Must stay declared before the backend. The backend is then created after its folder and
  // destroyed before it, and does not lose its files while it runs.
  Testing::TemporaryFolder folder;
  Backend::Server backend{{.dataDir = folder.Path()}};
};

// Walks through the four clients in turn, with one account for the first three and a second
// account to approve the first one's link code.
TEST_F(LocalBackend, AllFourClientsWorkOverHttps) {
  const auto account = LogInAsNewDevice();
  EXPECT_TRUE(account.IsNew.value_or(false));
  EXPECT_TRUE(account.LoginTypeID == UserID::LoginTypeId::HashRandom);
  EXPECT_THAT(Users()->GetSupportCodeAsync({}).Get()->SupportCode.value_or(""), testing::MatchesRegex("....-...."));

  const auto store = std::make_shared<Quaywright::OrvelQuaywrightClient>();
  const auto first = store->DoActionsAsync(SomeAction()).Get();
  ASSERT_EQ(first->Results.value().size(), 1u);
  EXPECT_TRUE(first->Results->at(0)->Seed);
  // The second call repeats timestamp and de-duplication id, so the backend gives the recorded
  // result with the same seed. With the id changed to "1" it counts as a new action and draws
  // another seed.
  EXPECT_EQ(store->DoActionsAsync(SomeAction()).Get()->Results.value().at(0)->Seed, first->Results->at(0)->Seed)
      << "an action is done once for its timestamp and de-duplication id";
  auto other = SomeAction();
  other.Payload->DeduplicationId = "1";
  EXPECT_NE(store->DoActionsAsync(other).Get()->Results.value().at(0)->Seed, first->Results->at(0)->Seed);

  Q::CreateSnapshotRequest create;
  create.Payload.emplace().Name = "before-boss";
  create.Payload->Models.push_back(Q::Model{R"({"gem":3})", "Inventory"});
  EXPECT_EQ(store->CreateSnapshotAsync(create).Get()->Owner, account.Uid);
  Q::DescribeSnapshotRequest describe;
  describe.Payload.emplace().Name = "before-boss";
  const auto described = store->DescribeSnapshotAsync(describe).Get();
  ASSERT_EQ(described->Models.size(), 1u);
  EXPECT_EQ(described->Models[0]->ModelClass, "Inventory");
  Q::ListSnapshotsRequest list;
  list.Amount = 100;
  // The prefix "before" has to match "before-boss", the one snapshot this user has made.
  list.Payload.emplace().Filter.emplace().NamePrefix = "before";
  EXPECT_EQ(store->ListSnapshotsAsync(list).Get()->Snapshots.size(), 1u);

  Logging::Model::LogEventsRequest events;
  events.Payload.emplace().Os = Logging::Os::Other;
  events.Payload->Events.push_back(Logging::Model::Event{
      .CustomEvent = Logging::Model::CustomEvent{.Metadata = R"({"test_string":"x"})", .Name = "example"}});
  EXPECT_TRUE(
      std::make_shared<Logging::OrvelLoggingClient>(Logging::OrvelLoggingConfig())->LogEventsAsync(events).Get());
  // The backend writes logged events to this file in its data folder, so the event can be checked
  // without a further request.
  EXPECT_THAT(Engine::Files::Read(folder.Path() / "events.jsonl").value_or(""),
              testing::HasSubstr(R"("name":"example")"));

  const auto links = std::make_shared<CrossApp::OrvelCrossAppClient>();
  CrossApp::Model::CreateLinkCodeRequest code;
  code.Payload.emplace().DstApp = "other";
  const auto linkCode = links->CreateLinkCodeAsync(code).Get()->LinkCode;
  ASSERT_TRUE(linkCode);
  // The code is approved by a different account from the one that made it. A new client is created
  // after the login to act as that second user.
  LogInAsNewDevice();
  CrossApp::Model::ApproveLinkRequest approve;
  approve.Payload.emplace().LinkCode = linkCode;
  EXPECT_TRUE(std::make_shared<CrossApp::OrvelCrossAppClient>()->ApproveLinkAsync(approve).Get());

  EXPECT_THAT(Get(backend.Url() + "/time"), testing::StartsWith("200 {\"utc\""));
}

TEST_F(LocalBackend, ACallForAUserNeedsItsTokenAndNeverReachesAnotherUser) {
  const auto store = std::make_shared<Quaywright::OrvelQuaywrightClient>();
  // Checks both the exception type and the 401, since a type alone would not show which status the
  // backend sent.
  const auto unauthorized = [&] {
    const auto failure = FailureOf(store->DoActionsAsync(SomeAction()));
    const auto* error = Engine::ErrorAs<Q::UnauthorizedException>(failure);
    return error && error->StatusCode() == 401;
  };
  EXPECT_TRUE(unauthorized()) << "no token";
  OrvelConfigs::SetAuthToken("made-up");
  EXPECT_TRUE(unauthorized()) << "a wrong token";

  const auto owner = LogInAsNewDevice();
  Q::CreateSnapshotRequest create;
  create.Payload.emplace().Name = "mine";
  store->CreateSnapshotAsync(create).Get();
  const auto stranger = LogInAsNewDevice();
  // The token still belongs to the stranger while the id names the owner. The backend has to
  // compare the two instead of believing the id it was sent.
  OrvelConfigs::SetUserId(owner.Uid);
  const auto impostor = std::make_shared<Quaywright::OrvelQuaywrightClient>();
  const auto failure = FailureOf(impostor->DoActionsAsync(SomeAction()));
  EXPECT_TRUE(Engine::ErrorAs<Q::UnauthorizedException>(failure)) << "a token with another user's id";
  // Restores a matching pair, so what follows tests access to data and not the mismatch again.
  OrvelConfigs::SetUserId(stranger.Uid);

  const auto theirs = std::make_shared<Quaywright::OrvelQuaywrightClient>();
  Q::DescribeSnapshotRequest describe;
  describe.Payload.emplace().Name = "mine";
  // Snapshot names are looked up within the caller's own account, so another user's "mine" looks
  // the same as one that does not exist.
  EXPECT_TRUE(Engine::ErrorAs<Q::NotFoundException>(FailureOf(theirs->DescribeSnapshotAsync(describe))));
  Q::ListSnapshotsRequest list;
  list.Payload.emplace().Filter.emplace().Owner = owner.Uid;
  // Naming another owner in the filter yields an empty list and not an error.
  EXPECT_TRUE(theirs->ListSnapshotsAsync(list).Get()->Snapshots.empty());

  // After the logout the same token is still configured, so the refusal shows that the backend has
  // dropped it.
  EXPECT_TRUE(Users()->LogoutAsync({}).Get());
  EXPECT_TRUE(Engine::ErrorAs<UserID::OrvelUserIDException>(FailureOf(Users()->GetSupportCodeAsync({}))));
}

TEST_F(LocalBackend, MailedLinksWorkOnceAndCredentialsAreChecked) {
  LogInAsNewDevice();
  U::RequestLinkEmailRequest link;
  link.Payload = U::RequestLinkEmailPayload{"Larkhaven", "secret-1", " Player@Example.test ", std::nullopt};
  Users()->RequestLinkEmailAsync(link).Get();

  const auto url = MailedLink("link");
  ASSERT_FALSE(url.empty());
  const auto emailLogin = [&](const std::string& credential) { return EmailLogin("player@example.test", credential); };
  // Opening the link only asks: the address is linked once the page's form is sent.
  EXPECT_THAT(Get(url), testing::AllOf(testing::StartsWith("200 "), testing::HasSubstr("<form method=\"post\""),
                                       testing::Not(testing::HasSubstr("is now linked"))));
  // The page has been opened but not submitted, so the address must not work as a login yet.
  EXPECT_TRUE(Engine::ErrorAs<U::UnauthorizedException>(FailureOf(emailLogin("secret-1"))));
  EXPECT_THAT(PostForm(url, ""), testing::AllOf(testing::StartsWith("200 "),
                                                testing::HasSubstr("The address player@example.test is now linked")));
  // The first submission used the link up. Neither submitting nor opening it works a second time.
  EXPECT_THAT(PostForm(url, ""), testing::StartsWith("404 "));
  EXPECT_THAT(Get(url), testing::StartsWith("404 "));
  EXPECT_TRUE(emailLogin("secret-1").Get()->Account->LoginTypeID == UserID::LoginTypeId::Email);
  EXPECT_TRUE(Engine::ErrorAs<U::UnauthorizedException>(FailureOf(emailLogin("wrong"))));

  U::ResetPasswordRequestRequest reset;
  reset.Payload.emplace().Email = "player@example.test";
  Users()->ResetPasswordRequestAsync(reset).Get();
  const auto resetUrl = MailedLink("reset");
  // The link and reset mails are told apart by file name, and each must carry a code of its own.
  ASSERT_NE(resetUrl, url);
  // Opening the link only shows the form: until it is sent, no login with another password gets in.
  EXPECT_THAT(Get(resetUrl),
              testing::AllOf(testing::StartsWith("200 "), testing::HasSubstr("<form method=\"post\""),
                             testing::HasSubstr("name=\"password\""), testing::HasSubstr("name=\"confirm\"")));
  EXPECT_TRUE(Engine::ErrorAs<U::UnauthorizedException>(FailureOf(emailLogin("anything"))));
  EXPECT_TRUE(emailLogin("secret-1").Get());
  // Form encoding turns a plus into a space and %26 into an ampersand, so the password sent is
  // "new pass&". Both refusals, for a differing confirmation and for an empty password, must leave
  // the link usable, because the next line still needs it.
  EXPECT_THAT(PostForm(resetUrl, "password=new+pass%26&confirm=other"), testing::StartsWith("400 "));
  EXPECT_THAT(PostForm(resetUrl, "password=&confirm="), testing::StartsWith("400 "));
  EXPECT_THAT(PostForm(resetUrl, "password=new+pass%26&confirm=new+pass%26"), testing::StartsWith("200 "));
  EXPECT_THAT(PostForm(resetUrl, "password=mine&confirm=mine"), testing::StartsWith("404 ")) << "used once";
  EXPECT_THAT(Get(resetUrl), testing::StartsWith("404 "));
  // The new password gives the credential that the game makes of the address and the password.
  const auto credential = Engine::Digest::Md5Hex("player@example.test" + std::string("new pass&"));
  EXPECT_TRUE(emailLogin(credential).Get()->Account->LoginTypeID == UserID::LoginTypeId::Email);
  EXPECT_TRUE(Engine::ErrorAs<U::UnauthorizedException>(FailureOf(emailLogin("secret-1"))));
  // Reads the database file as raw bytes. Neither the password nor the credential made from it may
  // be found there.
  const auto stored = *Engine::Files::Read(folder.Path() / "backend.db");
  EXPECT_THAT(stored, testing::Not(testing::HasSubstr("new pass")));
  EXPECT_THAT(stored, testing::Not(testing::HasSubstr(credential)));
}

// A reset link works for a while, and only while it is the newest of its account; one that has expired or was
// replaced says so, and changes nothing.
TEST_F(LocalBackend, OnlyTheNewestResetLinkWorksAndOnlyForItsLifetime) {
  // Takes the server as a parameter because the test runs a second one later. The configuration
  // must already point at that server, as the requests go wherever it says.
  const auto linkAddress = [&](const Backend::Server& server) {
    LogInAsNewDevice();
    U::RequestLinkEmailRequest link;
    link.Payload = U::RequestLinkEmailPayload{"Larkhaven", "old", "ann@example.test", std::nullopt};
    Users()->RequestLinkEmailAsync(link).Get();
    ASSERT_THAT(PostForm(*MailedLinks(server, "link").begin(), ""), testing::StartsWith("200 "));
  };
  const auto requestReset = [&](const Backend::Server& server) {
    // The new link is found by comparing the mails before and after the request. Anything but
    // exactly one added link gives an empty string, which the caller asserts against.
    const auto before = MailedLinks(server, "reset");
    U::ResetPasswordRequestRequest reset;
    reset.Payload.emplace().Email = "ann@example.test";
    Users()->ResetPasswordRequestAsync(reset).Get();
    std::vector<std::string> added;
    std::ranges::set_difference(MailedLinks(server, "reset"), before, std::back_inserter(added));
    return added.size() == 1 ? added[0] : std::string();
  };
  const std::string form = "password=new&confirm=new";
  // The same MD5 of address and password as the game makes, here for "new".
  const auto newCredential = Engine::Digest::Md5Hex("ann@example.testnew");
  // Opening and submitting must both be refused with the same message. The two logins afterwards
  // show that the submission had no effect: the old credential still works and the new one does
  // not.
  const auto refused = [&](const std::string& url) {
    for (const auto& page : {Get(url), PostForm(url, form)}) {
      EXPECT_THAT(page, testing::AllOf(testing::StartsWith("410 "),
                                       testing::HasSubstr("This link has expired. Ask for a new one from the game.")));
    }
    EXPECT_TRUE(EmailLogin("ann@example.test", "old").Get()) << "the password stays";
    EXPECT_TRUE(Engine::ErrorAs<U::UnauthorizedException>(FailureOf(EmailLogin("ann@example.test", newCredential))));
  };

  linkAddress(backend);
  // The second request replaces the first one's link, though no time limit has passed. Refusing
  // the older link must not harm the newer one, which is used right after.
  const auto older = requestReset(backend);
  const auto newer = requestReset(backend);
  ASSERT_FALSE(older.empty());
  ASSERT_FALSE(newer.empty());
  refused(older);
  EXPECT_THAT(Get(newer), testing::StartsWith("200 "));
  EXPECT_THAT(PostForm(newer, form), testing::StartsWith("200 "));
  EXPECT_TRUE(EmailLogin("ann@example.test", newCredential).Get());

  // A backend whose reset links last no time at all.
  Testing::TemporaryFolder data;
  // With a lifetime of zero a reset link has already expired when it is opened. The setting does
  // not touch links that confirm an address, so linkAddress still gets its 200.
  const Backend::Server brief({.dataDir = data.Path(), .resetLinkLifetime = std::chrono::seconds(0)});
  OrvelConfigs::SetServiceURL(brief.Url());
  OrvelConfigs::SetCertificateAuthorityFile(brief.CertificateAuthority().string());
  // This backend has a data folder of its own and knows none of the earlier accounts, so the
  // address is linked again before a reset can be asked for.
  linkAddress(brief);
  const auto expired = requestReset(brief);
  ASSERT_FALSE(expired.empty());
  refused(expired);
}

// The data folder of an earlier backend still serves: its links gain a time, and a reset link of unknown age has
// expired.
TEST_F(LocalBackend, AnEarlierDataFolderKeepsWorkingAndItsResetLinksHaveExpired) {
  Testing::TemporaryFolder data;
  const std::string code(32, 'a');
  {
    // The inner block closes the database before the server opens the same file.
    Backend::Database earlier(data.Path() / "backend.db");
    // The table has no column for the time a link was made, so the backend has to add one when it
    // starts.
    earlier.Execute("CREATE TABLE mail_links (code_hash TEXT PRIMARY KEY, kind TEXT, uid TEXT, email TEXT, salt TEXT, "
                    "credential_hash TEXT, used INTEGER)");
    // Links are stored by the SHA-256 of their code, while the address carries the code itself.
    // The row is marked unused, so the 410 below comes from the link's unknown age; a used link
    // would give 404.
    earlier.Execute("INSERT INTO mail_links VALUES (?, 'reset', 'u1', 'ann@example.test', '', '', 0)",
                    {Backend::Sha256Hex(code)});
  }
  const Backend::Server server({.dataDir = data.Path()});
  OrvelConfigs::SetServiceURL(server.Url());
  OrvelConfigs::SetCertificateAuthorityFile(server.CertificateAuthority().string());
  EXPECT_THAT(Get(server.Url() + "/mail/" + code), testing::StartsWith("410 "));
  LogInAsNewDevice();
  U::RequestLinkEmailRequest link;
  link.Payload = U::RequestLinkEmailPayload{"Larkhaven", "secret", "ann@example.test", std::nullopt};
  Users()->RequestLinkEmailAsync(link).Get();
  // Storing a new link in the upgraded table works as well, not just reading the old row.
  EXPECT_EQ(MailedLinks(server, "link").size(), 1u);
}

TEST_F(LocalBackend, MailedPagesShowTheAddressAsTextOnly) {
  LogInAsNewDevice();
  const std::string address = "<b>x</b>@example.test";
  U::RequestLinkEmailRequest link;
  link.Payload = U::RequestLinkEmailPayload{"Larkhaven", "secret", address, std::nullopt};
  Users()->RequestLinkEmailAsync(link).Get();
  const auto asked = Get(MailedLink("link"));
  // Submitting uses the link up, so the page that asks has to be fetched before this. The
  // submission also links the address, which the reset request below looks for.
  const auto linked = PostForm(MailedLink("link"), "");
  U::ResetPasswordRequestRequest reset;
  reset.Payload.emplace().Email = address;
  Users()->ResetPasswordRequestAsync(reset).Get();
  for (const auto& page : {asked, linked, Get(MailedLink("reset"))}) {
    // The address must appear with its brackets escaped. Checking for the escaped form also makes
    // sure that each page shows the address at all; a page without it would pass the second check
    // alone.
    EXPECT_THAT(page, testing::HasSubstr("&lt;b&gt;x&lt;/b&gt;@example.test"));
    EXPECT_THAT(page, testing::Not(testing::HasSubstr("<b>")));
  }
}

// Six approvers, each on its own connection, go for the same code at the same moment, forty times
// over. If checking a code and marking it used were separate steps, two of them could both succeed
// in some round, and the count would exceed the forty codes.
TEST_F(LocalBackend, OfApprovalsOfALinkCodeAtOnceOneSucceeds) {
  LogInAsNewDevice();
  const auto links = std::make_shared<CrossApp::OrvelCrossAppClient>();
  std::vector<std::string> codes;
  for (int i = 0; i < 40; ++i) {
    CrossApp::Model::CreateLinkCodeRequest code;
    code.Payload.emplace().DstApp = "other";
    codes.push_back(links->CreateLinkCodeAsync(code).Get()->LinkCode.value());
  }
  std::vector<std::string> approvers;
  // Each login replaces the configured token, so the tokens are kept here and sent by hand as a
  // header. The six threads then do not depend on the shared configuration.
  for (int i = 0; i < 6; ++i)
    approvers.push_back(LogInAsNewDevice().Token.value());
  // Each approver connects, and is refused a code that does not exist, before the threads start: the library sets
  // up state that its clients share on first use, in a way that the thread sanitizer cannot see.
  std::vector<std::unique_ptr<httplib::Client>> connections;
  for (const auto& token : approvers) {
    connections.push_back(std::make_unique<httplib::Client>(backend.Url()));
    connections.back()->set_ca_cert_path(backend.CertificateAuthority().c_str());
    connections.back()->set_keep_alive(true);
    const auto refused = connections.back()->Post("/crossapp/link/approve", {{"X-Token", token}},
                                                  R"({"linkCode": "none"})", "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
  }
  // Sized to the number of threads, so each round starts only when all six have arrived.
  std::barrier meet(std::ssize(approvers));
  std::atomic<size_t> approved = 0;
  const auto approveAll = [&](httplib::Client& client, const std::string& token) {
    for (const auto& code : codes) {
      meet.arrive_and_wait();
      const auto answer = client.Post("/crossapp/link/approve", {{"X-Token", token}},
                                      Engine::WriteJson({{"linkCode", code}}), "application/json");
      // A failed request is not counted, and the loop goes on. A thread that left early would
      // never reach the barrier again, and the others would wait for it for ever.
      if (answer && answer->status == 200) ++approved;
    }
  };
  std::vector<std::thread> threads;
  for (size_t i = 0; i < approvers.size(); ++i)
    threads.emplace_back(approveAll, std::ref(*connections[i]), approvers[i]);
  for (auto& thread : threads)
    thread.join();
  // Twenty codes approved twice and none of the rest would give the same sum, but over forty
  // rounds a lost or doubled approval is expected to show as a difference.
  EXPECT_EQ(approved, codes.size());
}

TEST_F(LocalBackend, FailuresItIsAskedForAreRetriedAndBadBodiesRefused) {
  LogInAsNewDevice();
  // The next two calls to this path answer 503. The client tries three times in all, pausing
  // before the second and third, which accounts for the two pauses.
  backend.FailNext("/quaywright/doActions", 503, 2);
  EXPECT_TRUE(std::make_shared<Quaywright::OrvelQuaywrightClient>()->DoActionsAsync(SomeAction()).Get());
  EXPECT_EQ(Pauses().size(), 2u);

  Runtime::HttpClient raw({});
  // Sends a body as it is, which the typed clients cannot do, since they would always produce
  // well-formed requests.
  const auto post = [&](std::string body, std::string path = "/quaywright/doActions") {
    return raw
        .SendAsync({.Url = backend.Url() + path,
                    .Headers = {{"Content-Type", "application/json"}, {"X-Token", *OrvelConfigs::AuthToken()}},
                    .Body = std::move(body)},
                   {})
        .Get()
        ->StatusCode();
  };
  // In order: JSON that breaks off, JSON that is not an object, an input that is not itself JSON,
  // and 2 x 1048576 = 2097152 bytes, which is over the backend's size limit and refused as too
  // large.
  EXPECT_EQ(post("{\"action\":"), 400);
  EXPECT_EQ(post("[1]"), 400);
  EXPECT_EQ(post(R"({"action":"A","creationTimestamp":"t","deduplicationId":"d","inputs":["not json"]})"), 400);
  EXPECT_EQ(post(std::string(2u << 20, ' ')), 413);
  // A refused batch leaves nothing behind, not even its good events.
  EXPECT_EQ(post(R"({"events":[{"customEvent":{"name":"kept?"}},5],"os":"android"})", "/logging/events"), 400);
  // This test logs no other events, so the file must not exist at all. Had the first event been
  // written before the second was checked, it would be there.
  EXPECT_FALSE(Engine::Files::Read(folder.Path() / "events.jsonl"));
  const auto login =
      raw.SendAsync({.Url = backend.Url() + "/userid/login",
                     .Headers = {{"Content-Type", "application/json"}},
                     .Body = R"({"credentials":[{"loginID":"a","loginTypeID":"Email","credential":7}]})"},
                    {})
          .Get();
  // A credential of the wrong type is the caller's mistake and must give 400, not a server error.
  EXPECT_EQ(login->StatusCode(), 400);
}

// Without the authority's file the client has no reason to accept the backend's certificate. The
// connection fails before a request is sent, so no login is needed. Trying again could not change
// the outcome, hence no pauses.
TEST_F(LocalBackend, AnUntrustedCertificateFailsAndIsNotRetried) {
  OrvelConfigs::SetCertificateAuthorityFile(std::nullopt);
  const auto failure = FailureOf(Users()->GetSupportCodeAsync({}));
  const auto* error = Engine::ErrorAs<Runtime::WebException>(failure);
  ASSERT_TRUE(error) << Engine::DescribeError(failure);
  EXPECT_EQ(error->Status(), Runtime::WebExceptionStatus::TrustFailure);
  EXPECT_TRUE(Pauses().empty());
}

TEST_F(LocalBackend, ARedirectFromHttpsToHttpIsNeverFollowed) {
  // Uses the certificate files of the backend's own folder. The authority set by the fixture
  // covers them, so the connection succeeds and the redirect itself is what gets tested.
  const auto files = Backend::EnsureCertificate(folder.Path());
  httplib::SSLServer redirecting(files.certificate.c_str(), files.key.c_str());
  // A kept-open connection is dropped after a second, so that it does not hold up the end of the
  // test.
  redirecting.set_keep_alive_timeout(1);
  redirecting.Post("/quaywright/doActions", [&](const httplib::Request&, httplib::Response& response) {
    // The target is the base class's plain HTTP server, not the backend. Status 307 asks for the
    // same method and body again, so a client that followed it would repeat the whole request,
    // token included.
    response.set_redirect(server.Url() + "/quaywright/doActions", 307);
  });
  // Binding happens before the thread starts, so the port is known when the service address is
  // set.
  const int port = redirecting.bind_to_any_port("127.0.0.1");
  std::thread listening([&] { redirecting.listen_after_bind(); });
  OrvelConfigs::SetServiceURL("https://127.0.0.1:" + std::to_string(port));
  OrvelConfigs::SetAuthToken("token-1");

  Quaywright::OrvelQuaywrightConfig config;
  // One attempt is enough, and the failure comes back without retries.
  config.SetMaxErrorRetry(0);
  const auto failure =
      FailureOf(std::make_shared<Quaywright::OrvelQuaywrightClient>(config)->DoActionsAsync(SomeAction()));
  EXPECT_TRUE(Engine::ErrorAs<Runtime::WebException>(failure)) << Engine::DescribeError(failure);
  EXPECT_TRUE(server.Requests().empty()) << "the token never went out in the clear";
  // A stop that comes before the listening loop has started could be missed, and the join would
  // then wait for ever.
  while (!redirecting.is_running())
    std::this_thread::yield();
  redirecting.stop();
  listening.join();
}

/// Stands for the store's scripts: answers each input with a result of its own.
struct EchoingRunner : Backend::ActionRunner {
  // Gives one result for each input, in the same order, and does not use the database. The
  // refusal's name, ActionRejectedError, is what the client turns into its matching exception
  // type.
  Engine::Json Run(const Backend::ActionCall& call, Backend::Database&) override {
    if (call.action == "Refused") throw Backend::ServiceError(400, "ActionRejectedError", "Not now.");
    Engine::Json results = Engine::Json::array();
    for (const auto& input : call.inputs)
      results.push_back({{"result", input}});
    return results;
  }
};

// Does not build on LocalBackend, whose backend has no action runner; the test starts one of its
// own with a runner plugged in.
class ScriptedActions : public Testing::SdkTest {};

TEST_F(ScriptedActions, TheStoresScriptsPlugIntoDoActions) {
  Testing::TemporaryFolder data;
  Backend::Server backend({.dataDir = data.Path(), .actions = std::make_shared<EchoingRunner>()});
  // The steps the other fixture does in its constructor have to be done by hand here, before the
  // first client is made.
  OrvelConfigs::SetServiceURL(backend.Url());
  OrvelConfigs::SetCertificateAuthorityFile(backend.CertificateAuthority().string());
  U::LoginRequest login;
  login.Payload.emplace().CreateIfNeeded = true;
  login.Payload->Credentials.push_back(U::LoginInfo{std::nullopt, "device", UserID::LoginTypeId::HashIDFV});
  const auto account =
      std::make_shared<UserID::OrvelUserIDClient>(UserID::OrvelUserIDConfig())->LoginAsync(login).Get();
  OrvelConfigs::SetAuthToken(account->Account->Token);
  OrvelConfigs::SetUserId(account->Account->Uid);

  const auto store = std::make_shared<Quaywright::OrvelQuaywrightClient>();
  const auto answer = store->DoActionsAsync(SomeAction()).Get();
  // The runner's result comes back as the text of the input it echoed. There is no seed, as the
  // scripts answer in place of the backend's own reply.
  EXPECT_EQ(answer->Results.value().at(0)->Result, R"({"items":{"gem":2}})");
  EXPECT_FALSE(answer->Results->at(0)->Seed);
  auto refused = SomeAction();
  refused.Payload->Action = "Refused";
  // With the first action's timestamp and id the backend could answer from its record without
  // running the script. A different id makes sure that the refusal is reached.
  refused.Payload->DeduplicationId = "9";
  EXPECT_TRUE(Engine::ErrorAs<Q::ActionRejectedErrorException>(FailureOf(store->DoActionsAsync(refused))));
}

} // namespace
