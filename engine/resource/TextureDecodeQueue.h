#pragma once
// Worker threads that decode picture files while the game goes on (sheets registered at launch).
// Only the decoder runs on them: no engine object, log line or reference count is touched there.

#include "engine/resource/TextureDecoder.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define HONEYTALE_DECODE_THREADS 0
#else
#define HONEYTALE_DECODE_THREADS 1
#endif

namespace ht {

/// One picture being decoded: the texture waits on it, the worker fills it.
class TextureDecodeJob {
  public:
    explicit TextureDecodeJob(std::string fullPath) : _fullPath(std::move(fullPath)) {}

    const std::string& getFullPath() const { return _fullPath; }
    /// Blocks until the decode has finished (or was cancelled) and hands its result over once.
    DecodedPicture take();
    /// The decode has finished (or was cancelled): take() would not wait.
    bool isFinished();
    /// Asks the decode to stop early; a job not started yet finishes at once.
    void cancel() { _cancel.store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return _cancel.load(std::memory_order_relaxed); }

    /// Worker side: decodes and marks the job finished.
    void run();
    /// Worker side: marks the job finished without decoding it.
    void finishCancelled();

  private:
    const std::string _fullPath;
    std::atomic<bool> _cancel{false};
    std::mutex _mutex;
    std::condition_variable _done;
    bool _finished = false;
    DecodedPicture _result;
};

class TextureDecodeQueue {
  public:
    /// Workers decoding at once (started on the first submit).
    static unsigned defaultWorkerCount();

    explicit TextureDecodeQueue(unsigned workers = defaultWorkerCount());
    /// Cancels what is still queued or running and joins the workers.
    ~TextureDecodeQueue();
    TextureDecodeQueue(const TextureDecodeQueue&) = delete;
    TextureDecodeQueue& operator=(const TextureDecodeQueue&) = delete;

    /// Queues a decode; without threads it is decoded here and now.
    std::shared_ptr<TextureDecodeJob> submit(const std::string& fullPath);
    /// Queues a job made earlier and not run yet (a decode held back until it was wanted ahead).
    void submit(const std::shared_ptr<TextureDecodeJob>& job);

  private:
    void work();

    [[maybe_unused]] unsigned _workerCount; // 0 where there are no threads
    std::vector<std::thread> _workers;
    std::deque<std::shared_ptr<TextureDecodeJob>> _queue;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::atomic<bool> _stopping{false};
    std::vector<std::weak_ptr<TextureDecodeJob>> _submitted; // to cancel at the end
};

} // namespace ht
