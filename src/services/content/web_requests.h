#pragma once

#include "engine/web/web.h"
#include "services/content/dlc_operation.h"

#include <memory>
#include <string>

/// The small web layer that fetches remote catalogue hash files.
namespace Quillbrook::DLC::Operations::WebRequests {

enum class WebRequestMethod { Get = 0, Post = 1 };

class IWebResponse {
public:
  virtual ~IWebResponse() = default;
  virtual std::string RequestURL() const = 0;
  virtual std::string FinalURL() const = 0;
  virtual std::string Text() const = 0;
  virtual int Status() const = 0;
  virtual std::string Error() const = 0;
};

struct WebResponse : IWebResponse {
  WebResponse(std::string requestUrl, std::string finalUrl, std::string text, int status, std::string error)
      : requestUrl(std::move(requestUrl)), finalUrl(std::move(finalUrl)), text(std::move(text)), status(status),
        error(std::move(error)) {}
  std::string RequestURL() const override { return requestUrl; }
  std::string FinalURL() const override { return finalUrl; }
  std::string Text() const override { return text; }
  int Status() const override { return status; }
  std::string Error() const override { return error; }

  std::string requestUrl, finalUrl, text;
  int status;
  std::string error;
};

using WebOperation = IDLCOperation<std::shared_ptr<IWebResponse>>;

class IWebRequest {
public:
  virtual ~IWebRequest() = default;
  virtual std::shared_ptr<WebOperation> ExecuteRequest(WebRequestMethod method, const std::string& url) = 0;
};

/// A request of the engine's web layer as an operation that completes on the main thread.
class BaseEngineWebRequestDLCOperation : public DLCOperation<std::shared_ptr<IWebResponse>>,
                                         public std::enable_shared_from_this<BaseEngineWebRequestDLCOperation> {
public:
  explicit BaseEngineWebRequestDLCOperation(std::string url) : originalURL(std::move(url)) {}

  /// Sends the request; throws when it was started before.
  void Start();

  const std::string originalURL;

protected:
  virtual Engine::Task<Engine::Web::Response> CreateRequest() = 0;
  /// What a kind of request makes of its answer; nothing by default.
  virtual void PostProcessOperationResult(const Engine::Web::Response&) {}

private:
  static Engine::Task<> Send(std::shared_ptr<BaseEngineWebRequestDLCOperation> operation);
};

/// A GET of an address with its text.
class EngineWebRequestGetDLCOperation : public BaseEngineWebRequestDLCOperation {
public:
  using BaseEngineWebRequestDLCOperation::BaseEngineWebRequestDLCOperation;

protected:
  Engine::Task<Engine::Web::Response> CreateRequest() override;
  void PostProcessOperationResult(const Engine::Web::Response& response) override;
};

class EngineWebRequestWrapper : public IWebRequest {
public:
  std::shared_ptr<WebOperation> ExecuteRequest(WebRequestMethod method, const std::string& url) override;
};

} // namespace Quillbrook::DLC::Operations::WebRequests
