// One job on a thread of its own: started, waited for, and joined before
// the process ends. A job started while an earlier one still runs waits for
// it first, so there is never more than one.
#pragma once

#include <mutex>
#include <thread>
#include <utility>

namespace plat {

class BackgroundJob {
public:
    BackgroundJob() = default;
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;
    ~BackgroundJob() { Wait(); }

    // Runs `job` on a new thread; throws std::system_error when no thread
    // can be had.
    template <typename Job>
    void Start(Job&& job) {
        std::lock_guard<std::mutex> hold(lock_);
        if (thread_.joinable()) thread_.join();
        thread_ = std::thread(std::forward<Job>(job));
    }

    // Returns once the job has ended (at once when none runs).
    void Wait() {
        std::lock_guard<std::mutex> hold(lock_);
        if (thread_.joinable()) thread_.join();
    }

private:
    std::mutex lock_;
    std::thread thread_;
};

}  // namespace plat
