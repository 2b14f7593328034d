/*
 * Serves the accounts of the backend: logins by device or e-mail, sessions, and mailed links that
 * link an address or reset a password. AccountRoutes binds the handlers to their paths, and the
 * handlers share state only through the database, whose tables CreateTables must have made first.
 * A login finds or creates an account and returns a session token. Linking an address or resetting
 * a password takes two steps: a request stores a row in mail_links and writes a mail, and the form
 * behind the mailed link later changes logins. Session tokens and link codes are stored only as
 * hashes.
 */
#include "engine/core/digest.h"
#include "engine/core/files.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "routes.h"

#include <openssl/evp.h>

#include <chrono>

namespace Backend {

namespace {

// The count is not stored beside the hashes, so changing it makes every password hashed before
// stop matching.
constexpr int hashRounds = 20000;

/// A credential as it is kept: salted and stretched, never as sent.
std::string HashCredential(const std::string& credential, const std::string& salt) {
  // 32 bytes, the size of a SHA-256 result, give 64 hex digits. The salt goes in as the bytes of
  // its text, not decoded from hex.
  unsigned char out[32];
  PKCS5_PBKDF2_HMAC(credential.data(), int(credential.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                    int(salt.size()), hashRounds, EVP_sha256(), sizeof out, out);
  std::string hex;
  for (const unsigned char byte : out)
    hex += fmt::format("{:02x}", byte);
  return hex;
}

// CRYPTO_memcmp takes the same time wherever the texts differ, so timing does not tell how much of
// a hash matched. It needs equal lengths, hence the size test first.
bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The caller gets the only copy of the token; a later request can be matched only by hashing what
// it sends.
std::string NewSession(Database& database, const std::string& uid) {
  const auto token = RandomHex(24);
  database.Execute("INSERT INTO sessions (token_hash, uid) VALUES (?, ?)", {Sha256Hex(token), uid});
  return token;
}

/// The login kind that names the account: its e-mail once linked, else its first device login.
std::pair<std::string, std::string> PrimaryLogin(Database& database, const std::string& uid) {
  // The comparison is 1 for an e-mail login and 0 for others, so descending order puts e-mail
  // first, and rowid then picks the earliest of the rest.
  const auto rows = database.Query(
      "SELECT type, login_id FROM logins WHERE uid = ? ORDER BY (type = 'Email') DESC, rowid LIMIT 1", {uid});
  // An account without logins gives two empty strings, which GetLogin passes on as they are.
  if (rows.empty()) return {"", ""};
  return {rows[0][0].value_or(""), rows[0][1].value_or("")};
}

// Eight random characters in two groups, like "ABCD-EFGH". I, O, 0 and 1 are left out because they
// are easily confused.
std::string SupportCode() {
  static constexpr std::string_view letters = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string code;
  for (const char c : Engine::Random::SecureBytes(8)) {
    if (code.size() == 4) code += '-';
    // The alphabet has 32 characters and 256 is a multiple of 32, so the remainder favours none of
    // them. The cast keeps a byte above 127 from becoming a negative index.
    code += letters[static_cast<unsigned char>(c) % letters.size()];
  }
  return code;
}

// Wall-clock time, because link times are stored in the database and compared after a restart too.
int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Trims and lowercases the address, so that one address always finds the same row in logins.
// Beyond that it checks only for an @ and a length of at most 254; whether the address works is
// shown by the mailed link being opened.
std::string Email(const Call& call) {
  auto email = Engine::Text::ToLower(Engine::Text::Trim(*Text(call, "email", true)));
  if (email.find('@') == std::string::npos || email.size() > 254) {
    throw ServiceError(400, "InvalidInputException", "That is not an e-mail address.");
  }
  return email;
}

/// Writes a mail as a file, with a one-time link that this backend serves.
void SendMail(Context& context, const std::string& to, const std::string& subject, const std::string& text,
              const std::string& kind, const std::string& uid, const std::string& credentialHash,
              const std::string& salt) {
  const auto code = RandomHex(16);
  // The row is stored before the mail is written, so a link that can be read already has its row.
  // Only the code's hash is kept; the code itself is in the mail alone.
  context.database.Execute("INSERT INTO mail_links (code_hash, kind, uid, email, salt, credential_hash, used, created) "
                           "VALUES (?, ?, ?, ?, ?, ?, 0, ?)",
                           {Sha256Hex(code), kind, uid, to, salt, credentialHash, NowSeconds()});
  const auto link = context.baseUrl + "/mail/" + code;
  const auto name = UtcText() + "-" + kind + "-" + RandomHex(3) + ".txt";
  // Colons in the name become hyphens, as some file systems do not allow them. The random part
  // keeps apart mails of one kind that share a time.
  Engine::Files::Replace(context.mails / Engine::Text::Replace(name, ":", "-"),
                         "To: " + to + "\nSubject: " + subject + "\n\n" + text + "\n\n" + link + "\n",
                         Engine::Files::Access::OwnerOnly);
}

// Tries the credentials in the order sent, and the first known one decides the account. With none
// known, a new account is made if the call allows it and no e-mail is among them. The other device
// logins are then attached to that account.
Engine::Json Login(Context& context, Call& call) {
  const auto found = call.body.find("credentials");
  if (found == call.body.end() || !found->is_array() || found->empty() || found->size() > 8) {
    throw ServiceError(400, "BadRequestException", "A login needs one to eight credentials.");
  }
  const bool createIfNeeded = call.body.value("createIfNeeded", false);
  struct Credential {
    std::string type, id, secret;
  };
  std::vector<Credential> credentials;
  for (const auto& entry : *found) {
    if (!entry.is_object() || !entry.value("loginID", Engine::Json()).is_string() ||
        !entry.value("loginTypeID", Engine::Json()).is_string()) {
      throw ServiceError(400, "BadRequestException", "Each credential needs a loginID and a loginTypeID.");
    }
    Credential credential{entry["loginTypeID"], entry["loginID"], entry.value("credential", std::string())};
    // Addresses are stored in lower case, so they are looked up that way; other identifiers are
    // compared exactly as sent.
    if (credential.type == "Email") credential.id = Engine::Text::ToLower(credential.id);
    credentials.push_back(std::move(credential));
  }
  // Lookup, creation, attaching and the new session form one transaction, so that an account is
  // not left without its logins.
  return context.database.Transaction([&] {
    std::optional<std::string> uid;
    for (const auto& credential : credentials) {
      const auto rows =
          context.database.Query("SELECT uid, salt, credential_hash FROM logins WHERE type = ? AND login_id = ?",
                                 {credential.type, credential.id});
      // An unknown credential is no error yet, since a later one may be known.
      if (rows.empty()) continue;
      const auto& row = rows.front();
      // Only e-mail rows carry a salt and a hash to compare. A wrong password ends the login at
      // once, even if a later credential would have matched.
      if (credential.type == "Email" &&
          !SameText(HashCredential(credential.secret, row[1].value_or("")), row[2].value_or(""))) {
        throw ServiceError(401, "UnauthorizedException", "The e-mail address or the password is wrong.");
      }
      uid = row[0];
      break;
    }
    const bool isNew = !uid;
    if (isNew) {
      if (!createIfNeeded) throw ServiceError(401, "UnauthorizedException", "No account has these credentials.");
      // An e-mail login comes into being only through a mailed link, so an unknown address is
      // refused even when createIfNeeded is set and a new device login came with it.
      if (std::ranges::any_of(credentials, [](const auto& credential) { return credential.type == "Email"; })) {
        throw ServiceError(401, "UnauthorizedException", "No account has this e-mail address.");
      }
      uid = RandomHex(12);
      context.database.Execute("INSERT INTO accounts (uid, support_code, created) VALUES (?, ?, ?)",
                               {*uid, SupportCode(), UtcText()});
    }
    for (const auto& credential : credentials) {
      if (credential.type == "Email") continue;
      // The key is type and login_id, so a login that already has an account keeps it and the
      // insert does nothing. If device A is known and B is new, B joins A's account.
      context.database.Execute("INSERT OR IGNORE INTO logins (type, login_id, uid) VALUES (?, ?, ?)",
                               {credential.type, credential.id, *uid});
    }
    // Built after the inserts, so that PrimaryLogin finds the first login of a new account.
    return Engine::Json{{"account",
                         {{"isNew", isNew},
                          {"loginTypeID", PrimaryLogin(context.database, *uid).first},
                          {"token", NewSession(context.database, *uid)},
                          {"uid", *uid}}}};
  });
}

Engine::Json Logout(Context& context, Call& call) {
  // Ends every session of the account, on other devices too, not only the one that called.
  context.database.Execute("DELETE FROM sessions WHERE uid = ?", {*call.uid});
  return Engine::Json::object();
}

Engine::Json GetLogin(Context& context, Call& call) {
  const auto [type, id] = PrimaryLogin(context.database, *call.uid);
  return {{"loginID", id}, {"loginTypeID", type}};
}

Engine::Json GetSupportCode(Context& context, Call& call) {
  return {{"supportCode",
           context.database.Single("SELECT support_code FROM accounts WHERE uid = ?", {*call.uid}).value_or("")}};
}

// Changes nothing in logins yet: the hashed credential waits in mail_links until the form behind
// the link is submitted.
Engine::Json StartEmailLink(Context& context, Call& call) {
  const auto email = Email(call);
  const auto credential = Text(call, "credential", true);
  // An address that is already the caller's own passes, and linking it again replaces its
  // credential. LinkFromMailLink repeats the check, as another account can take the address in
  // between.
  if (const auto owner =
          context.database.Single("SELECT uid FROM logins WHERE type = 'Email' AND login_id = ?", {email});
      owner && *owner != *call.uid) {
    throw ServiceError(400, "InvalidInputException", "That address belongs to another account.");
  }
  const auto salt = RandomHex(16);
  SendMail(context, email, "Link your e-mail to " + Text(call, "appName").value_or("the game"),
           "Open the link below to link this address to your account.", "link", *call.uid,
           HashCredential(*credential, salt), salt);
  return Engine::Json::object();
}

Engine::Json RequestPasswordReset(Context& context, Call& call) {
  const auto email = Email(call);
  // The answer is the same whether or not the address has an account.
  if (const auto uid =
          context.database.Single("SELECT uid FROM logins WHERE type = 'Email' AND login_id = ?", {email})) {
    // Salt and hash stay empty, because the new password is chosen only on the page behind the
    // link.
    SendMail(context, email, "Reset your password for " + Text(call, "appName").value_or("the game"),
             "Open the link below to choose a new password.", "reset", *uid, "", "");
  }
  return Engine::Json::object();
}

Engine::Json ChangePassword(Context& context, Call& call) {
  const auto email = Email(call);
  const auto current = *Text(call, "currentCredential", true);
  const auto next = *Text(call, "newCredential", true);
  // Asks for the caller's uid as well, so the address of another account gives the same answer as
  // a wrong password.
  const auto rows = context.database.Query(
      "SELECT salt, credential_hash FROM logins WHERE type = 'Email' AND login_id = ? AND uid = ?", {email, *call.uid});
  if (rows.empty() || !SameText(HashCredential(current, rows[0][0].value_or("")), rows[0][1].value_or(""))) {
    throw ServiceError(401, "UnauthorizedException", "The e-mail address or the password is wrong.");
  }
  // A new salt with each change, so that setting the same password again still gives a different
  // hash.
  const auto salt = RandomHex(16);
  context.database.Execute("UPDATE logins SET salt = ?, credential_hash = ? WHERE type = 'Email' AND login_id = ?",
                           {salt, HashCredential(next, salt), email});
  return Engine::Json::object();
}

/// A page for a person: a title and its paragraphs, as HTML.
std::string Page(const std::string& title, const std::string& body) {
  // Title and body go in as they are; callers must pass text from outside through EscapeHtml
  // first.
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head>\n<body>\n<h1>" +
         title + "</h1>\n" + body + "</body></html>\n";
}

// Works in a single pass over the input, so the ampersands that it adds are not escaped again.
// Quotes are replaced too, which lets the result stand inside an attribute.
std::string EscapeHtml(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
    case '&': escaped += "&amp;"; break;
    case '<': escaped += "&lt;"; break;
    case '>': escaped += "&gt;"; break;
    case '"': escaped += "&quot;"; break;
    case '\'': escaped += "&#39;"; break;
    default: escaped += c;
    }
  }
  return escaped;
}

/// A mailed link, while it is unused.
struct MailedLink {
  std::string kind; ///< "link" or "reset"
  std::string uid;
  std::string email;
  // The salt and the hash are filled for a "link" and empty for a "reset".
  std::string salt;
  std::string credentialHash;
};

/// The unused link that the code names. A reset link works only for the backend's lifetime of such links, and only
/// while it is the newest that its account was sent: an expired or replaced one gets a page that says so.
MailedLink OpenLink(Context& context, const std::string& code) {
  const auto rows = context.database.Query("SELECT rowid, kind, uid, email, salt, credential_hash, created FROM "
                                           "mail_links WHERE code_hash = ? AND used = 0",
                                           {Sha256Hex(code)});
  if (rows.empty()) throw ServiceError(404, "NotFoundException", "This link is not valid, or it was used already.");
  const auto& row = rows.front();
  MailedLink link{row[1].value_or(""), row[2].value_or(""), row[3].value_or(""), row[4].value_or(""),
                  row[5].value_or("")};
  if (link.kind == "reset") {
    // Links made before they had a time of their own are of unknown age, and count as expired.
    const auto created = Engine::Text::ParseNumber<int64_t>(row[6].value_or(""));
    // Used links count here too, so using the newest does not bring back an older one. With resets
    // in rows 5 and 8, row 5 is refused both before and after row 8 is used.
    const auto newest =
        context.database.Single("SELECT MAX(rowid) FROM mail_links WHERE kind = 'reset' AND uid = ?", {link.uid});
    // The limit itself is already too late: with a lifetime of 3600 seconds, an age of 3599 works
    // and 3600 does not. A link of kind "link" skips this test.
    if (!created || NowSeconds() - *created >= context.resetLinkLifetime.count() || newest != row[0]) {
      throw ServiceError(410, "ExpiredLinkException", "This link has expired. Ask for a new one from the game.");
    }
  }
  return link;
}

/// Opening a mailed link only shows a page: a form that confirms the link, or one for the new password. Only the form,
/// posted back to the same link, changes anything, so that nothing that merely fetches the link (a mail program's
/// preview, a scanner) links an address or opens the account to someone else's login.
Engine::Json OpenMailLink(Context& context, Call& call) {
  // Checks the link without marking it used, so the page can be loaded again before the form is
  // sent.
  const MailedLink link = OpenLink(context, call.match);
  // A form without an action posts to the address of its own page, which carries the code.
  const std::string form = "<form method=\"post\" accept-charset=\"utf-8\">\n";
  if (link.kind == "link") {
    return Page("Link your e-mail", "<p>Link " + EscapeHtml(link.email) + " to your account?</p>\n" + form +
                                        "<p><button type=\"submit\">Link the address</button></p>\n</form>\n");
  }
  // SetPasswordFromMailLink reads the fields by these names, "password" and "confirm".
  return Page("Choose a new password",
              "<p>For " + EscapeHtml(link.email) + ":</p>\n" + form +
                  "<p><label>New password <input type=\"password\" name=\"password\" required></label></p>\n"
                  "<p><label>Again <input type=\"password\" name=\"confirm\" required></label></p>\n"
                  "<p><button type=\"submit\">Set the password</button></p>\n</form>\n");
}

/// The link form, posted back: the address becomes the account's e-mail login, with the credential sent with the
/// request.
Engine::Json LinkFromMailLink(Context& context, const MailedLink& link) {
  if (const auto owner =
          context.database.Single("SELECT uid FROM logins WHERE type = 'Email' AND login_id = ?", {link.email});
      owner && *owner != link.uid) {
    throw ServiceError(409, "InvalidInputException", "That address belongs to another account by now.");
  }
  // Leaves the account with one e-mail login at most. It also clears the way when the same address
  // is linked again, where the insert would otherwise collide with the key of type and login_id.
  context.database.Execute("DELETE FROM logins WHERE type = 'Email' AND uid = ?", {link.uid});
  context.database.Execute(
      "INSERT INTO logins (type, login_id, uid, salt, credential_hash) VALUES ('Email', ?, ?, ?, ?)",
      {link.email, link.uid, link.salt, link.credentialHash});
  return Page("E-mail linked", "<p>The address " + EscapeHtml(link.email) + " is now linked to your account.</p>\n");
}

/// The reset form, posted back: the password becomes the credential that the game sends for it, the address followed
/// by the password, hashed as the game hashes it.
Engine::Json SetPasswordFromMailLink(Context& context, const Call& call, const MailedLink& link) {
  // The posted fields are looked up in call.query; a missing one reads as empty, so a form without
  // a password is refused below.
  const auto field = [&](const char* name) {
    const auto found = call.query.find(name);
    return found == call.query.end() ? std::string() : found->second;
  };
  const auto password = field("password");
  if (password.empty()) throw ServiceError(400, "InvalidInputException", "The new password is empty.");
  if (password != field("confirm")) throw ServiceError(400, "InvalidInputException", "The two passwords differ.");
  // The account may have linked another address since the mail was sent, and the update below
  // would then match no row.
  if (!context.database.Single("SELECT uid FROM logins WHERE type = 'Email' AND login_id = ? AND uid = ?",
                               {link.email, link.uid})) {
    throw ServiceError(409, "InvalidInputException", "That address is no longer linked to the account.");
  }
  const auto salt = RandomHex(16);
  // Two hashes, one over the other: the MD5 text stands for what the game sends, and
  // HashCredential salts and stretches it as for any credential. The address in it is the
  // lowercase one that Email returned.
  context.database.Execute(
      "UPDATE logins SET salt = ?, credential_hash = ? WHERE type = 'Email' AND login_id = ? AND uid = ?",
      {salt, HashCredential(Engine::Digest::Md5Hex(link.email + password), salt), link.email, link.uid});
  return Page("Password set", "<p>Log in with " + EscapeHtml(link.email) + " and your new password.</p>\n");
}

/// A mailed link's form, posted back: it does what the link is for, once.
Engine::Json SubmitMailLink(Context& context, Call& call) {
  // Checking the link, acting on it and marking it used share one transaction, so that a form sent
  // twice takes effect once.
  return context.database.Transaction([&]() -> Engine::Json {
    const MailedLink link = OpenLink(context, call.match);
    Engine::Json page =
        link.kind == "link" ? LinkFromMailLink(context, link) : SetPasswordFromMailLink(context, call, link);
    // Reached only when the action succeeded. Two passwords that differ throw before this, so the
    // same link can be tried again.
    context.database.Execute("UPDATE mail_links SET used = 1 WHERE code_hash = ?", {Sha256Hex(call.match)});
    return page;
  });
}

} // namespace

// Can run at every start: existing tables are kept, and the missing column is added only once.
void CreateTables(Database& database) {
  database.Execute("CREATE TABLE IF NOT EXISTS accounts (uid TEXT PRIMARY KEY, support_code TEXT, created TEXT)");
  // The key gives each login one account, while an account may have many logins. Device logins
  // leave salt and credential_hash null.
  database.Execute("CREATE TABLE IF NOT EXISTS logins (type TEXT, login_id TEXT, uid TEXT, salt TEXT, "
                   "credential_hash TEXT, PRIMARY KEY (type, login_id))");
  database.Execute("CREATE TABLE IF NOT EXISTS sessions (token_hash TEXT PRIMARY KEY, uid TEXT)");
  database.Execute("CREATE TABLE IF NOT EXISTS mail_links (code_hash TEXT PRIMARY KEY, kind TEXT, uid TEXT, "
                   "email TEXT, salt TEXT, credential_hash TEXT, used INTEGER, created INTEGER)");
  // A data folder of an earlier backend keeps its links; they gain the time at which they were sent.
  if (!database.Single("SELECT 1 FROM pragma_table_info('mail_links') WHERE name = 'created'")) {
    database.Execute("ALTER TABLE mail_links ADD COLUMN created INTEGER");
  }
  database.Execute("CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, uid TEXT, received TEXT, os TEXT, "
                   "kind TEXT, body TEXT)");
  database.Execute("CREATE TABLE IF NOT EXISTS actions (uid TEXT, creation_timestamp TEXT, deduplication_id TEXT, "
                   "action TEXT, answer TEXT, PRIMARY KEY (uid, creation_timestamp, deduplication_id))");
  database.Execute("CREATE TABLE IF NOT EXISTS model_rows (uid TEXT, model TEXT, id TEXT, sk TEXT, data TEXT, "
                   "PRIMARY KEY (uid, model, id, sk))");
  database.Execute("CREATE TABLE IF NOT EXISTS snapshots (owner TEXT, name TEXT, version TEXT, models TEXT, "
                   "PRIMARY KEY (owner, name))");
  database.Execute("CREATE TABLE IF NOT EXISTS link_codes (code TEXT PRIMARY KEY, uid TEXT, dst_app TEXT, "
                   "approved_by TEXT)");
}

// Handlers routed with true dereference call.uid, so they need a caller with a session; those with
// false must not touch it. The group in the mail paths arrives as call.match, and its 32 digits
// are the length of RandomHex(16) in SendMail, so the two must change together.
std::vector<Route> AccountRoutes() {
  return {
      {"POST", "/userid/login", false, Login},
      {"POST", "/userid/logout", true, Logout},
      {"POST", "/userid/getLogin", true, GetLogin},
      {"POST", "/userid/supportCode/get", true, GetSupportCode},
      {"POST", "/userid/email/link/start", true, StartEmailLink},
      {"POST", "/userid/email/password/reset/request", false, RequestPasswordReset},
      {"POST", "/userid/email/password/change", true, ChangePassword},
      {"GET", R"(/mail/([0-9a-f]{32}))", false, OpenMailLink, "text/html; charset=utf-8"},
      {"POST", R"(/mail/([0-9a-f]{32}))", false, SubmitMailLink, "text/html; charset=utf-8"},
  };
}

} // namespace Backend
