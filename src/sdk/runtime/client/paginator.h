#pragma once

#include "engine/async/task.h"
#include "sdk/runtime/client/request.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace Orvel::Runtime {

/// One step at a time through a sequence that is fetched as it goes. The enumerator must outlive its awaits.
template <class T>
class IAsyncEnumerator {
public:
  virtual ~IAsyncEnumerator() = default;
  /// False at the end.
  virtual Engine::Task<bool> MoveNextAsync() = 0;
  virtual const T& Current() const = 0;
};

/// Pages of one list operation.
template <class Page>
class IPaginator {
public:
  virtual ~IPaginator() = default;
  virtual std::unique_ptr<IAsyncEnumerator<Page>> PaginateAsync(std::stop_token stop) = 0;
};

/// Every page of a paginator. The consumer's stop goes with the request of each page, and each step checks it before
/// a page is handed out.
template <class Page>
class PaginatedResponse {
public:
  explicit PaginatedResponse(std::shared_ptr<IPaginator<Page>> paginator) : paginator(std::move(paginator)) {}

  std::unique_ptr<IAsyncEnumerator<Page>> GetAsyncEnumerator(std::stop_token stop = {}) const {
    return std::make_unique<Enumerator>(paginator, std::move(stop));
  }

private:
  class Enumerator : public IAsyncEnumerator<Page> {
  public:
    Enumerator(std::shared_ptr<IPaginator<Page>> paginator, std::stop_token stop)
        : paginator(std::move(paginator)), stop(std::move(stop)) {}

    Engine::Task<bool> MoveNextAsync() override {
      if (!pages) pages = paginator->PaginateAsync(stop);
      const bool more = co_await pages->MoveNextAsync().Anywhere();
      if (!more) co_return false;
      Engine::ThrowIfCancelled(stop);
      co_return true;
    }

    const Page& Current() const override { return pages->Current(); }

  private:
    std::shared_ptr<IPaginator<Page>> paginator;
    std::stop_token stop;
    std::unique_ptr<IAsyncEnumerator<Page>> pages;
  };

  std::shared_ptr<IPaginator<Page>> paginator;
};

/// Every item of every page, page after page, with the consumer's stop as for the pages.
template <class Page, class Item>
class PaginatedResultKeyResponse {
public:
  using Selector = std::function<std::vector<Item>(const Page&)>;

  PaginatedResultKeyResponse(std::shared_ptr<IPaginator<Page>> paginator, Selector selector)
      : paginator(std::move(paginator)), selector(std::move(selector)) {}

  std::unique_ptr<IAsyncEnumerator<Item>> GetAsyncEnumerator(std::stop_token stop = {}) const {
    return std::make_unique<Enumerator>(paginator, selector, std::move(stop));
  }

private:
  class Enumerator : public IAsyncEnumerator<Item> {
  public:
    Enumerator(std::shared_ptr<IPaginator<Page>> paginator, Selector selector, std::stop_token stop)
        : paginator(std::move(paginator)), selector(std::move(selector)), stop(std::move(stop)) {}

    Engine::Task<bool> MoveNextAsync() override {
      if (!pages) pages = paginator->PaginateAsync(stop);
      while (++position >= items.size()) {
        if (!co_await pages->MoveNextAsync().Anywhere()) co_return false;
        items = selector(pages->Current());
        position = size_t(-1);
      }
      Engine::ThrowIfCancelled(stop);
      co_return true;
    }

    const Item& Current() const override { return items.at(position); }

  private:
    std::shared_ptr<IPaginator<Page>> paginator;
    Selector selector;
    std::stop_token stop;
    std::unique_ptr<IAsyncEnumerator<Page>> pages;
    std::vector<Item> items;
    size_t position = size_t(-1);
  };

  std::shared_ptr<IPaginator<Page>> paginator;
  Selector selector;
};

/// One page of a blocking, token-driven sequence.
template <class U>
struct Marker {
  std::vector<U> Data;
  std::optional<std::string> NextToken;
};

template <class U>
class PaginationEnumerator;

/// A blocking sequence of items fetched page by page: the fetcher takes the token of the page (none for the first).
template <class U>
class PaginatedResource {
public:
  using Fetcher = std::function<Marker<U>(const std::optional<std::string>& token)>;

  explicit PaginatedResource(Fetcher fetcher) : fetcher(std::move(fetcher)) {}

  /// A new enumerator, which fetches nothing until it is moved. It must not outlive the resource.
  PaginationEnumerator<U> GetEnumerator() const { return PaginationEnumerator<U>(*this); }

private:
  friend class PaginationEnumerator<U>;
  Fetcher fetcher;
};

/// Steps through a `PaginatedResource`, fetching the next page whenever one runs out, until a page without a token.
template <class U>
class PaginationEnumerator {
public:
  explicit PaginationEnumerator(const PaginatedResource<U>& resource) : paginatedResource(&resource) {}

  /// False once the sequence is exhausted, and from then on without fetching, until `Reset`.
  bool MoveNext() {
    ++position;
    while (position == int(currentSpot.Data.size())) {
      if (started && currentSpot.NextToken.value_or("").empty()) {
        currentSpot = {};
        position = -1;
      } else {
        currentSpot = paginatedResource->fetcher(currentSpot.NextToken);
        position = 0;
        started = true;
      }
    }
    return position != -1;
  }

  /// Throws `Engine::InvalidOperation` when no item is current.
  const U& Current() const {
    if (position < 0) throw Engine::InvalidOperation("The enumerator has no current item.");
    return currentSpot.Data[size_t(position)];
  }

  /// Back to the start: the next `MoveNext` fetches the first page again.
  void Reset() {
    position = -1;
    currentSpot = {};
    started = false;
  }

private:
  const PaginatedResource<U>* paginatedResource;
  int position = -1;
  Marker<U> currentSpot; ///< blank (no items, no token) before the first page and once exhausted
  bool started = false;
};

namespace PaginatorUtils {

/// Marks a request as sent by a paginator, in its user agent.
inline void SetUserAgentAdditionOnRequest(OrvelWebServiceRequest& request) {
  request.UserAgentAddition = " Paginator";
}

} // namespace PaginatorUtils

} // namespace Orvel::Runtime
