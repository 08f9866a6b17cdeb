/*
 * Runs picture decodes on a small pool of threads and hands each result to the thread that wants
 * it. submit() queues a job and wakes a worker, work() takes jobs in order of arrival and runs
 * them, and take() blocks until the job is marked finished. A job guards its result with its own
 * mutex, apart from the queue's, so waiting for one picture does not keep others from being
 * queued.
 */
#include "engine/resource/TextureDecodeQueue.h"

#include <algorithm>

namespace ht {

DecodedPicture TextureDecodeJob::take() {
    std::unique_lock<std::mutex> lock(_mutex);
    _done.wait(lock, [this] { return _finished; });
    return std::move(_result);
}

bool TextureDecodeJob::isFinished() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _finished;
}

void TextureDecodeJob::run() {
    DecodedPicture result;
    if (isCancelled()) {
        result.cancelled = true;
        result.error = "cancelled";
    } else {
        result = TextureDecoder::decode(_fullPath, &_cancel);
    }
    // Locked only now, after the decode, so isFinished() can answer at once while the decode is
    // under way.
    std::lock_guard<std::mutex> lock(_mutex);
    _result = std::move(result);
    _finished = true;
    _done.notify_all();
}

void TextureDecodeJob::finishCancelled() {
    std::lock_guard<std::mutex> lock(_mutex);
    _result = DecodedPicture();
    _result.cancelled = true;
    _result.error = "cancelled";
    _finished = true;
    _done.notify_all();
}

unsigned TextureDecodeQueue::defaultWorkerCount() {
#if HONEYTALE_DECODE_THREADS
    // The game's three sheets at once, leaving a core to the game itself.
    const unsigned cores = std::thread::hardware_concurrency();
    // With 8 cores this gives 3 workers and with 2 it gives 1; an unknown count, reported as 0,
    // also gives 1.
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 3u);
#else
    return 0;
#endif
}

TextureDecodeQueue::TextureDecodeQueue(unsigned workers) : _workerCount(workers) {}

TextureDecodeQueue::~TextureDecodeQueue() {
    std::deque<std::shared_ptr<TextureDecodeJob>> left;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        left.swap(_queue);
        // Running decodes stop at their next row: the process is ending.
        for (auto& weak : _submitted)
            if (auto job = weak.lock()) job->cancel();
    }
    _wake.notify_all();
    // These jobs have left the queue, so no worker will run them; finishing them here wakes a
    // thread blocked in take().
    for (auto& job : left) {
        job->cancel();
        job->finishCancelled();
    }
    for (std::thread& worker : _workers)
        worker.join();
}

std::shared_ptr<TextureDecodeJob> TextureDecodeQueue::submit(const std::string& fullPath) {
    auto job = std::make_shared<TextureDecodeJob>(fullPath);
    submit(job);
    return job;
}

void TextureDecodeQueue::submit(const std::shared_ptr<TextureDecodeJob>& job) {
#if HONEYTALE_DECODE_THREADS
    if (_workerCount > 0) {
        std::lock_guard<std::mutex> lock(_mutex);
        _queue.push_back(job);
        _submitted.erase(std::remove_if(_submitted.begin(), _submitted.end(),
                                        [](const std::weak_ptr<TextureDecodeJob>& j) { return j.expired(); }),
                         _submitted.end());
        _submitted.push_back(job);
        // Threads are added one per submit up to the limit, so a single picture starts a single
        // thread.
        if (_workers.size() < _workerCount) _workers.emplace_back([this] { work(); });
        _wake.notify_one();
        return;
    }
#endif
    job->run();
}

void TextureDecodeQueue::work() {
    while (true) {
        std::shared_ptr<TextureDecodeJob> job;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            if (_queue.empty()) return; // stopping
            job = std::move(_queue.front());
            _queue.pop_front();
        }
        if (_stopping) job->cancel();
        // Called even for a cancelled job, since run() is what marks it finished and lets take()
        // return.
        job->run();
    }
}

} // namespace ht
