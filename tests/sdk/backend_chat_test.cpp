#include "backend/backend.h"
#include "backend/chat.h"
#include "engine/core/json.h"
#include "engine/web/web.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace {

/// The chat routes of the local backend, spoken to as the game's chat client speaks to them.
class BackendChat : public testing::Test {
protected:
  BackendChat() { Engine::Web::SetCaFile(backend.CertificateAuthority()); }

  Engine::Json Post(const std::string& path, const Engine::Json& body,
                    const std::map<std::string, std::string>& session = {}) {
    auto headers = session;
    headers["Content-Type"] = "application/json";
    const auto answer = Engine::Web::Post(backend.Url() + path, Engine::WriteJson(body), headers).Get();
    EXPECT_TRUE(answer.Succeeded()) << path << ": " << answer.error;
    return Engine::ParseJson(answer.body);
  }

  /// A new player's session headers.
  std::map<std::string, std::string> NewPlayer(const std::string& device) {
    const auto login = Post("/userid/login", {{"credentials", {{{"loginID", device}, {"loginTypeID", "HashRandom"}}}},
                                              {"createIfNeeded", true}});
    return {{"X-Uid", login["account"]["uid"]}, {"X-Token", login["account"]["token"]}};
  }

  Testing::TemporaryFolder folder;
  Backend::Server backend{{.dataDir = folder.Path()}};
};

TEST_F(BackendChat, AChannelShowsItsMembersAndMessagesToItsMembersOnly) {
  const auto player = NewPlayer("device-1");
  const auto uid = player.at("X-Uid");
  Post("/chat/connect", {{"userId", uid}}, player);
  Post("/chat/admin/push", {{"adminKey", Backend::AdminKey(folder.Path())},
                            {"uid", uid},
                            {"customType", "quaywright-update"},
                            {"message", R"({"models":{"Inventory":[{"key":"gems","data":{"count":40}}]}})"}});
  const Engine::Json channel = {{"url", "notifications-" + uid}};

  const auto own = Post("/chat/channel", channel, player);
  EXPECT_EQ(own["members"], Engine::Json::array({uid}));
  EXPECT_EQ(own["lastMessage"]["customType"], "quaywright-update");

  // Another player learns that the channel exists and is not theirs, but not who is in it or what it says.
  const auto other = Post("/chat/channel", channel, NewPlayer("device-2"));
  EXPECT_EQ(other["customType"], "notifications");
  EXPECT_EQ(other["members"], Engine::Json::array());
  EXPECT_FALSE(other.contains("lastMessage"));
}

} // namespace
