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

/// Every page of a paginator; each step checks for a stop first.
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
      if (!pages) pages = paginator->PaginateAsync({});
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

/// Every item of every page, page after page.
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
      if (!pages) pages = paginator->PaginateAsync({});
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

/// A blocking sequence of items fetched page by page: the fetcher takes the token of the page (none for the first).
template <class U>
class PaginatedResource {
public:
  using Fetcher = std::function<Marker<U>(const std::optional<std::string>& token)>;

  explicit PaginatedResource(Fetcher fetcher) : fetcher(std::move(fetcher)) {}

  class Enumerator {
  public:
    explicit Enumerator(const PaginatedResource& resource) : resource(&resource) {}

    bool MoveNext() {
      ++position;
      while (position == int(spot.Data.size())) {
        if (started && spot.NextToken.value_or("").empty()) {
          spot = {};
          position = -1;
        } else {
          spot = resource->fetcher(spot.NextToken);
          position = 0;
          started = true;
        }
      }
      return position != -1;
    }

    const U& Current() const {
      if (position < 0) throw Engine::InvalidOperation("The enumerator has no current item.");
      return spot.Data[size_t(position)];
    }

    void Reset() {
      position = -1;
      spot = {};
      started = false;
    }

  private:
    const PaginatedResource* resource;
    int position = -1;
    Marker<U> spot;
    bool started = false;
  };

  Enumerator GetEnumerator() const { return Enumerator(*this); }

private:
  Fetcher fetcher;
};

/// Marks a request as sent by a paginator, in its user agent.
inline void SetUserAgentAdditionOnRequest(OrvelWebServiceRequest& request) {
  request.UserAgentAddition = " Paginator";
}

} // namespace Orvel::Runtime
