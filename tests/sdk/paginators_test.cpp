/*
 * Checks the two ways of walking through paged results. The asynchronous part wraps a fake
 * paginator and follows pages, flattened items, the stop token and the release of enumerations.
 * The blocking part drives a resource whose fetch callback returns a page with the token of the
 * next, and counts the fetches to show that pages are requested only when needed.
 */
#include "sdk/runtime/client/paginator.h"

#include <gmock/gmock.h>

namespace {

using namespace Orvel::Runtime;

struct Page {
  std::vector<int> items;
};

/// Hands out the pages it was given, keeps the stop that its page requests would carry, and counts how many of its
/// enumerations were let go of.
class ListPaginator : public IPaginator<Page> {
public:
  explicit ListPaginator(std::vector<Page> pages) : pages(std::move(pages)) {}

  std::unique_ptr<IAsyncEnumerator<Page>> PaginateAsync(std::stop_token stop) override {
    // Kept so that a test can see whether a consumer's stop reaches the paginator; each new
    // enumeration replaces the token of the one before.
    given = std::move(stop);
    return std::make_unique<Pages>(*this);
  }

  int released = 0;
  std::stop_token given;

private:
  class Pages : public IAsyncEnumerator<Page> {
  public:
    explicit Pages(ListPaginator& owner) : owner(owner) {}
    // Destruction is what the tests count as letting go. It writes to the owner, so the paginator
    // has to outlive its enumerations.
    ~Pages() override { ++owner.released; }

    // The position is raised before it is compared, so the first call wraps from the largest
    // size_t to 0. With three pages the calls give true for 0, 1 and 2 and then false for 3.
    Engine::Task<bool> MoveNextAsync() override { co_return ++position < owner.pages.size(); }
    // The checked access makes a read before the first move or after the end throw.
    const Page& Current() const override { return owner.pages.at(position); }

  private:
    ListPaginator& owner;
    size_t position = size_t(-1);
  };

  std::vector<Page> pages;
};

TEST(Paginators, PagesAndTheirItemsComeInOrderAndAStopEndsThem) {
  // The middle page is empty. It counts as a page of size 0 here but must add nothing to the
  // flattened items below, nor end them early.
  const auto paginator = std::make_shared<ListPaginator>(std::vector<Page>{{{1, 2}}, {{}}, {{3, 4, 5}}});
  std::vector<size_t> sizes;
  std::stop_source stopPages;
  auto pages = PaginatedResponse<Page>(paginator).GetAsyncEnumerator(stopPages.get_token());
  while (pages->MoveNextAsync().Get())
    sizes.push_back(pages->Current().items.size());
  EXPECT_THAT(sizes, testing::ElementsAre(2u, 0u, 3u));
  stopPages.request_stop();
  EXPECT_TRUE(paginator->given.stop_requested()) << "the pages' requests carry the consumer's stop";

  std::vector<int> items;
  const PaginatedResultKeyResponse<Page, int> every(paginator, [](const Page& page) { return page.items; });
  auto each = every.GetAsyncEnumerator();
  while (each->MoveNextAsync().Get())
    items.push_back(each->Current());
  EXPECT_THAT(items, testing::ElementsAre(1, 2, 3, 4, 5));

  std::stop_source stop;
  auto stopped = every.GetAsyncEnumerator(stop.get_token());
  ASSERT_TRUE(stopped->MoveNextAsync().Get());
  // Item 2 of the first page is already fetched at this point, yet the next move must report the
  // cancellation rather than hand it out.
  stop.request_stop();
  EXPECT_TRUE(paginator->given.stop_requested()) << "a page request in flight ends with the consumer's stop";
  EXPECT_THROW(stopped->MoveNextAsync().Get(), Engine::Cancelled);
  // Enumerations created earlier may or may not have been released by now, so only the difference
  // is compared.
  const int before = paginator->released;
  stopped.reset();
  EXPECT_EQ(paginator->released, before + 1) << "the paginator's enumeration is let go of with the consumer's";
}

TEST(Paginators, ABlockingResourceFetchesPageByPageUntilThereIsNoToken) {
  struct Case {
    const char* name;
    std::vector<Marker<int>> pages;
    std::vector<int> items;
    size_t fetches;
  };
  // An empty page does not end the listing while it has a token: the first case needs 2 fetches to
  // reach items 1 and 2. A missing token and an empty one both mean that no page follows.
  const std::vector<Case> cases = {
      {"an empty first page with a token", {{{}, "t"}, {{1, 2}, std::nullopt}}, {1, 2}, 2},
      {"an empty first page without one", {{{}, std::nullopt}}, {}, 1},
      {"an empty token ends it too", {{{7}, ""}}, {7}, 1},
  };
  for (const auto& test : cases) {
    std::vector<std::optional<std::string>> tokens;
    const PaginatedResource<int> resource([&](const std::optional<std::string>& token) {
      tokens.push_back(token);
      // The number of calls so far selects the page, and at() throws if a fetch beyond the
      // scripted pages is attempted.
      return test.pages.at(tokens.size() - 1);
    });
    auto enumerator = resource.GetEnumerator();
    // Before the first move there is no current item, even though the enumerator exists.
    EXPECT_THROW(enumerator.Current(), Engine::InvalidOperation) << test.name;
    std::vector<int> items;
    while (enumerator.MoveNext())
      items.push_back(enumerator.Current());
    EXPECT_EQ(items, test.items) << test.name;
    EXPECT_FALSE(enumerator.MoveNext()) << test.name;
    EXPECT_EQ(tokens.size(), test.fetches) << test.name << ": nothing is fetched once it is exhausted";
    EXPECT_EQ(tokens.front(), std::nullopt) << test.name;
    EXPECT_THROW(enumerator.Current(), Engine::InvalidOperation) << test.name;

    enumerator.Reset();
    // Clearing the record also sets the callback back to page 0, because the page index is derived
    // from its size.
    tokens.clear();
    // A single move may pass several pages: in the first case it goes through the empty page and
    // stops at item 1.
    EXPECT_EQ(enumerator.MoveNext(), !test.items.empty()) << test.name;
    EXPECT_EQ(tokens.front(), std::nullopt) << test.name << ": after a reset the first page is fetched again";
  }
}

} // namespace
