/*
 * Groups the objects of the download layer: a manager holds a downloader, which carries a status,
 * an operation factory and a queue of callbacks.
 */
#pragma once

#include <deque>
#include <functional>
#include <memory>

/// The download layer: made with the manager's initialisation and kept for content downloads that come later.
namespace Quillbrook::DLC::Download {

enum class ItemDownloaderStatus { Idle = 0, Downloading = 1, PendingDownloadsPaused = 2 };

// Like the other interfaces here, it has only a virtual destructor: a holder can own the object
// but not drive it.
class IDownloadOperationFactory {
public:
  virtual ~IDownloadOperationFactory() = default;
};

class DownloadOperationFactory : public IDownloadOperationFactory {};

class IItemDownloader {
public:
  virtual ~IItemDownloader() = default;
};

class ItemDownloader : public IItemDownloader {
public:
  ItemDownloaderStatus Status = ItemDownloaderStatus::Idle;
  std::shared_ptr<IDownloadOperationFactory> OperationFactory = std::make_shared<DownloadOperationFactory>();
  std::deque<std::function<void()>> _downloadQueue;
};

class IDLCDownloadManager {
public:
  virtual ~IDLCDownloadManager() = default;
};

class DLCDownloadManager : public IDLCDownloadManager {
public:
  // Each default call makes its own downloader; passing the same one to two managers makes them
  // share its queue.
  explicit DLCDownloadManager(std::shared_ptr<IItemDownloader> downloader = std::make_shared<ItemDownloader>())
      : _itemDownloader(std::move(downloader)) {}

  std::shared_ptr<IItemDownloader> _itemDownloader;
};

} // namespace Quillbrook::DLC::Download
