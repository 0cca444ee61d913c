/*
 * Keeps two queues, one of work to run at the next drain and one of work with a due time, and
 * empties what is ready on the thread that calls Drain. One mutex guards both, so other threads
 * may add work meanwhile. Drain moves the ready work out first and runs it afterwards without the
 * lock.
 */
#include "platform/services/MainThread.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/Log.h"
#include "platform/scene/Engine.h"

namespace platform {
namespace {

struct Timed {
    double due;
    uint64_t order;
    std::function<void()> fn;
};

std::mutex g_mutex;
std::vector<std::function<void()>> g_posted;
std::vector<Timed> g_timed;
uint64_t g_order = 0;
bool (*g_quitting)() = nullptr;

// A std::exception is logged here, so one failing item does not keep the rest of the batch from
// running.
void RunGuarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("Work handed to the main thread failed: ") + e.what());
    }
}

}  // namespace

void MainThread::Post(std::function<void()> fn) {
    std::lock_guard lock(g_mutex);
    g_posted.push_back(std::move(fn));
}

void MainThread::After(double seconds, std::function<void()> fn) {
    std::lock_guard lock(g_mutex);
    g_timed.push_back({Time::time + seconds, g_order++, std::move(fn)});
}

size_t MainThread::Drain() {
    std::vector<std::function<void()>> posted;
    std::vector<Timed> due;
    {
        // Work may itself call Post or After without deadlock because the lock ends with this
        // block; what it adds waits for the next Drain.
        std::lock_guard lock(g_mutex);
        posted.swap(g_posted);
        // The small margin absorbs rounding: at time 2.0, work due at 2.0000005 still runs.
        const double now = Time::time + 1e-6;
        for (size_t i = 0; i < g_timed.size();) {
            if (g_timed[i].due <= now) {
                due.push_back(std::move(g_timed[i]));
                g_timed.erase(g_timed.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
    for (auto& fn : posted) RunGuarded(fn);
    std::stable_sort(due.begin(), due.end(), [](const Timed& a, const Timed& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& t : due) RunGuarded(t.fn);
    return posted.size() + due.size();
}

void MainThread::Clear() {
    std::lock_guard lock(g_mutex);
    g_posted.clear();
    g_timed.clear();
}

void MainThread::SetQuitCheck(bool (*quitting)()) {
    g_quitting = quitting;
}

bool MainThread::Quitting() {
    return g_quitting && g_quitting();
}

size_t MainThread::PendingCount() {
    std::lock_guard lock(g_mutex);
    return g_posted.size() + g_timed.size();
}

}  // namespace platform
