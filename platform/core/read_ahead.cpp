#include "platform/core/read_ahead.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/core/png.h"
#include "platform/core/stream.h"

namespace plat {

namespace {

// Set while a job runs (on a worker, or on the thread that took it before
// any worker did): the job's own read goes straight to the file.
thread_local int tInJob = 0;

// One queued job and, once done, its result.
struct Job {
    enum class State { Queued, Running, Done };
    std::string key;
    std::string name;
    ReadAheadDecoder decode;  // none: the bytes are the result
    State state = State::Queued;
    std::optional<std::vector<uint8_t>> bytes;
    std::shared_ptr<void> decoded;
};

using JobPtr = std::shared_ptr<Job>;

void Run(Job& job) {
    struct InJob {
        InJob() { ++tInJob; }
        ~InJob() { --tInJob; }
    } inJob;
    try {
        auto bytes = ReadAll(job.name);
        if (!job.decode) {
            job.bytes = std::move(bytes);
            return;
        }
        if (bytes) job.decoded = job.decode(*bytes);
    } catch (...) {
        job.bytes.reset();  // out of memory: the taker sees a failed read
        job.decoded = nullptr;
    }
}

// The state of the round. Built on first use, so it is destroyed (joining
// its workers) before the archive's own globals at exit.
class ReadAhead {
public:
    ~ReadAhead() { JoinWorkers(); }

    void Add(JobPtr job) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_) {
            open_ = true;
            owner_ = std::this_thread::get_id();
            report_ = {};
        }
        queue_.push_back(job);
        byKey_[job->key].push_back(std::move(job));
        const size_t wanted = std::min<size_t>(queue_.size(), WorkerCount());
        while (busyWorkers_ < wanted) {
            ++busyWorkers_;
            workers_.emplace_back([this] { Work(); });
        }
    }

    // The job under a key, taken out of the round; waits for it or runs it.
    JobPtr Take(const std::string& key, bool noteMiss) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!open_) return nullptr;
        auto it = byKey_.find(key);
        if (it == byKey_.end() || it->second.empty()) {
            // The player's own files (settings, scores) are not archive entries
            // and are never read ahead.
            if (noteMiss && std::this_thread::get_id() == owner_ && key.rfind("zip::", 0) == 0)
                report_.missed.push_back(key);
            return nullptr;
        }
        JobPtr job = it->second.front();
        it->second.pop_front();
        if (it->second.empty()) byKey_.erase(it);
        if (job->state == Job::State::Queued) {
            job->state = Job::State::Running;
            queue_.erase(std::find(queue_.begin(), queue_.end(), job));
            lock.unlock();
            Run(*job);
            lock.lock();
            job->state = Job::State::Done;
        }
        done_.wait(lock, [&] { return job->state == Job::State::Done; });
        return job;
    }

    ReadAheadReport End() {
        JoinWorkers();
        std::lock_guard<std::mutex> lock(mutex_);
        if (open_) {
            for (auto& [key, jobs] : byKey_)
                for (size_t i = 0; i < jobs.size(); ++i) report_.unused.push_back(key);
        } else {
            report_ = {};  // no round was open
        }
        byKey_.clear();
        queue_.clear();
        open_ = false;
        last_ = report_;
        return report_;
    }

    const ReadAheadReport& Last() {
        std::lock_guard<std::mutex> lock(mutex_);
        return last_;
    }

private:
    // Two at most: the reads run while Mesa's driver loads and the window
    // opens, and more workers only compete with those for the processors
    // and the address space's lock (the launch was some 3 % slower with
    // four, and no faster with one).
    static size_t WorkerCount() {
        const unsigned cores = std::thread::hardware_concurrency();
        return std::clamp<size_t>(cores > 1 ? cores - 1 : 1, 1, 2);
    }

    void Work() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!queue_.empty()) {
            JobPtr job = queue_.front();
            queue_.pop_front();
            job->state = Job::State::Running;
            lock.unlock();
            Run(*job);
            lock.lock();
            job->state = Job::State::Done;
            done_.notify_all();
        }
        --busyWorkers_;
    }

    void JoinWorkers() {
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            workers.swap(workers_);
        }
        for (std::thread& worker : workers)
            if (worker.joinable()) worker.join();
    }

    std::mutex mutex_;
    std::condition_variable done_;
    std::deque<JobPtr> queue_;
    std::map<std::string, std::deque<JobPtr>> byKey_;
    std::vector<std::thread> workers_;
    size_t busyWorkers_ = 0;
    bool open_ = false;
    std::thread::id owner_;
    ReadAheadReport report_;
    ReadAheadReport last_;
};

ReadAhead& State() {
    static ReadAhead state;
    return state;
}

}  // namespace

void ReadAheadFile(const std::string& name) {
    auto job = std::make_shared<Job>();
    job->key = WithoutByteOrder(name);
    job->name = name;
    State().Add(std::move(job));
}

void ReadAheadDecoded(const std::string& key, const std::string& name, ReadAheadDecoder decode) {
    auto job = std::make_shared<Job>();
    job->key = "decoded:" + key;
    job->name = name;
    job->decode = std::move(decode);
    State().Add(std::move(job));
}

void ReadAheadPixmap(const std::string& name) { ReadAheadPixmap(name, name, nullptr); }

void ReadAheadPixmap(const std::string& key, const std::string& name, PixmapStep then) {
    ReadAheadDecoded("pixmap:" + key, name, [then = std::move(then)](const std::vector<uint8_t>& bytes) {
        PixmapPtr pixmap = DecodePng(bytes);
        if (pixmap && then) pixmap = then(pixmap);
        return std::shared_ptr<void>(std::move(pixmap));
    });
}

std::optional<std::optional<std::vector<uint8_t>>> TakeReadAheadFile(const std::string& name) {
    JobPtr job = State().Take(WithoutByteOrder(name), true);
    if (!job) return std::nullopt;
    return std::move(job->bytes);
}

std::optional<std::shared_ptr<void>> TakeReadAheadDecoded(const std::string& key) {
    JobPtr job = State().Take("decoded:" + key, false);
    if (!job) return std::nullopt;
    return std::move(job->decoded);
}

std::optional<PixmapPtr> TakeReadAheadPixmap(const std::string& key) {
    auto decoded = TakeReadAheadDecoded("pixmap:" + key);
    if (!decoded) return std::nullopt;
    return std::static_pointer_cast<Pixmap>(std::move(*decoded));
}

ReadAheadReport EndReadAhead() { return State().End(); }

const ReadAheadReport& LastReadAheadReport() { return State().Last(); }

bool OnReadAheadWorker() { return tInJob > 0; }

}  // namespace plat
