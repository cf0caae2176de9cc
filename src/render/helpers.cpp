#include "render/helpers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace render {

namespace {

int default_workers() {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::min(cores - 1, 7);
}
std::atomic<int> workers{default_workers()};

// How long a thread with nothing to do looks out for work (a helper) or for the end of its
// job (the thread that handed it out) before it sleeps: waking a sleeping thread costs more
// than many a shape, and a picture's shapes come one after another.
constexpr std::chrono::microseconds kLookOut{200};

// One turn of a wait that keeps looking: lets a thread sharing the core run meanwhile.
inline void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// A lock for a few instructions: a thread that finds it held keeps trying instead of
// sleeping, which would cost more than the wait.
class SpinLock {
public:
    void lock() {
        for (int tries = 1; held_.exchange(true, std::memory_order_acquire); ++tries) {
            while (held_.load(std::memory_order_relaxed)) {
                pause();
                if (tries++ % 1024 == 0) std::this_thread::yield();  // the holder may have been put to sleep
            }
        }
    }
    void unlock() { held_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held_{false};
};

// A job handed out. Its items are taken in order, each by one thread, without a lock.
struct Task {
    void (*run)(void*, int);
    void* job;
    int count;
    std::atomic<int> next{0};      // the first item nobody has taken
    std::atomic<int> finished{0};  // items run
    std::atomic<int> users{0};     // helpers that may still touch the task
    bool done() const { return finished.load() == count && users.load() == 0; }
};

class Helpers {
public:
    Helpers() = default;
    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;
    ~Helpers() {
        {
            std::lock_guard<std::mutex> lock(sleep_mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    // Runs every item of task, on this thread and on up to `helpers` helpers.
    void run(Task& task, int helpers) {
        allowed_ = helpers;
        start(helpers);
        {
            std::lock_guard<SpinLock> lock(open_lock_);
            open_.push_back(&task);
            open_count_ = static_cast<int>(open_.size());
        }
        if (sleeping_ > 0) {
            { std::lock_guard<std::mutex> lock(sleep_mutex_); }
            // No more helpers than there are items for the others.
            if (task.count > helpers) wake_.notify_all();
            else
                for (int i = 1; i < task.count; ++i) wake_.notify_one();
        }
        // This thread takes items too, then waits for those the helpers took.
        take_items(task);
        const auto until = std::chrono::steady_clock::now() + kLookOut;
        while (!task.done() && std::chrono::steady_clock::now() < until) pause();
        if (task.done()) return;
        std::unique_lock<std::mutex> lock(sleep_mutex_);
        ++waiting_;
        done_.wait(lock, [&] { return task.done(); });
        --waiting_;
    }

private:
    // As many helpers as asked for, or as many as could start.
    void start(int helpers) {
        if (started_ >= helpers) return;
        std::lock_guard<std::mutex> lock(start_mutex_);
        while (!cannot_start_ && static_cast<int>(threads_.size()) < helpers) {
            const int index = static_cast<int>(threads_.size());
            try {
                threads_.emplace_back([this, index] { serve(index); });
            } catch (const std::system_error&) {
                cannot_start_ = true;  // this thread and the helpers there are do it all
            }
        }
        started_ = cannot_start_ ? 1 << 30 : static_cast<int>(threads_.size());
    }

    // Runs items of task until none is left to take, then takes the task off the open ones.
    void take_items(Task& task) {
        for (int i = task.next++; i < task.count; i = task.next++) {
            task.run(task.job, i);
            ++task.finished;
        }
        std::lock_guard<SpinLock> lock(open_lock_);
        std::erase(open_, &task);
        open_count_ = static_cast<int>(open_.size());
    }

    // The newest open job for helper `index`, with the helper counted as its user; or none.
    Task* pick(int index) {
        if (index >= allowed_ || open_count_ == 0) return nullptr;
        std::lock_guard<SpinLock> lock(open_lock_);
        if (open_.empty()) return nullptr;
        // The newest job first: the rows of a large fill before the next picture.
        Task* task = open_.back();
        ++task->users;
        return task;
    }

    bool has_work(int index) const { return open_count_ > 0 && index < allowed_; }

    void serve(int index) {
        while (!stopping_) {
            if (Task* task = pick(index)) {
                take_items(*task);
                --task->users;  // the task may be gone from here on
                if (waiting_ > 0) {
                    { std::lock_guard<std::mutex> lock(sleep_mutex_); }
                    done_.notify_all();
                }
                continue;
            }
            const auto until = std::chrono::steady_clock::now() + kLookOut;
            while (!has_work(index) && std::chrono::steady_clock::now() < until) pause();
            if (has_work(index)) continue;
            std::unique_lock<std::mutex> lock(sleep_mutex_);
            ++sleeping_;
            wake_.wait(lock, [&] { return stopping_ || has_work(index); });
            --sleeping_;
        }
    }

    SpinLock open_lock_;
    std::vector<Task*> open_;         // jobs with items nobody has taken, oldest first
    std::atomic<int> open_count_{0};  // open_.size(), read without the lock
    std::atomic<int> allowed_{0};     // helpers with a lower index take work
    // Sleeping helpers wait for work on wake_, threads that handed out a job for its end on done_.
    std::mutex sleep_mutex_;
    std::condition_variable wake_, done_;
    std::atomic<int> sleeping_{0}, waiting_{0};
    std::atomic<bool> stopping_{false};
    std::mutex start_mutex_;
    std::vector<std::thread> threads_;
    std::atomic<int> started_{0};
    bool cannot_start_ = false;
};

Helpers& helpers() {
    static Helpers h;
    return h;
}

// Rows are shared out from this many pixels on, in bands of at least this many.
constexpr long long kShareFrom = 1 << 11, kBandPixels = 1 << 9;
// Bands per thread, so that a thread that started late still gets its share.
constexpr int kBandsPerThread = 4;

}  // namespace

namespace {
thread_local int sharing_rows = 0;
}  // namespace

SharingRows::SharingRows() { ++sharing_rows; }
SharingRows::~SharingRows() { --sharing_rows; }

void set_picture_workers(int n) { workers = std::max(n, 0); }

int picture_workers() { return workers; }

namespace detail {

void side_by_side(int count, void (*run)(void* job, int i), void* job) {
    const int n = workers;
    if (n <= 0 || count <= 1) {
        for (int i = 0; i < count; ++i) run(job, i);
        return;
    }
    Task task;
    task.run = run;
    task.job = job;
    task.count = count;
    helpers().run(task, n);
}

int band_count(int y0, int y1, int grid, long long pixels) {
    const int n = workers;
    if (n <= 0 || sharing_rows == 0 || pixels < kShareFrom || y1 <= y0) return 1;
    const long long rows = (y1 - y0) / std::max(grid, 1);
    return static_cast<int>(
        std::max(1LL, std::min({static_cast<long long>(n + 1) * kBandsPerThread, pixels / kBandPixels, rows})));
}

int band_start(int y0, int y1, int grid, int i, int n) {
    if (i <= 0) return y0;
    if (i >= n) return y1;
    grid = std::max(grid, 1);
    const int at = y0 + static_cast<int>(static_cast<long long>(y1 - y0) * i / n);
    const int past = ((at % grid) + grid) % grid;
    return std::min(past == 0 ? at : at + grid - past, y1);
}

}  // namespace detail

}  // namespace render
