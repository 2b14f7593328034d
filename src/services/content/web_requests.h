#pragma once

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

/// A GET of an address with its text, as an operation that completes on the main thread.
class EngineWebRequestGetDLCOperation : public DLCOperation<std::shared_ptr<IWebResponse>>,
                                        public std::enable_shared_from_this<EngineWebRequestGetDLCOperation> {
public:
  explicit EngineWebRequestGetDLCOperation(std::string url) : originalURL(std::move(url)) {}

  /// Sends the request; throws when it was started before.
  void Start();

  const std::string originalURL;
};

class EngineWebRequestWrapper : public IWebRequest {
public:
  std::shared_ptr<WebOperation> ExecuteRequest(WebRequestMethod method, const std::string& url) override;
};

} // namespace Quillbrook::DLC::Operations::WebRequests
