/*
 * Puts whole files on disk, at once or through a single writer thread. ReplaceFile writes and
 * syncs a temp file beside the target, then renames it over; queued writes end in the same
 * function. Callers queue bytes under a mutex, and the worker takes one job at a time, writes it
 * with the mutex released and leaves a count or an error text behind. RemoveStaleTemps uses the
 * process id in a temp name to tell abandoned files from those in use.
 */
#include "engine/io/WriteFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"

// The browser build has no threads to spare: its writes happen at once.
#if defined(__EMSCRIPTEN__)
#define COILGATE_BACKGROUND_WRITES 0
#else
#define COILGATE_BACKGROUND_WRITES 1
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace engine {
namespace {

// write may take fewer bytes than asked: if it takes 10 of 25, the next round starts at the 11th
// with 15 left. On false, errno still tells the caller why.
bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; a failure here cannot undo the save, so it is ignored.
void SyncFolder(const std::string& file) {
    std::string folder = std::filesystem::path(file).parent_path().string();
    // A bare name such as prefs.json has no parent path; its folder is the current one.
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Counts the saves of this run, so that two saves of one run never pick the same name
// and a name left by a crashed run of the same process id is stepped over.
unsigned long nextTemp = 0;

void (*afterWrite)() = nullptr;

void Written() {
    if (afterWrite) afterWrite();
}

}  // namespace

void SetAfterWrite(void (*hook)()) { afterWrite = hook; }

Status WriteNewFile(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // Nothing is unlinked here: with O_EXCL a failed open may mean the file was there before.
    if (fd < 0) return Error{std::strerror(errno)};
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Saved before close, which may overwrite errno; a close error counts only if all went well
    // until then, so the first cause is reported.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok) {
        Written();
        return {};
    }
    ::unlink(path.c_str());
    return Error{std::strerror(err)};
}

Status ReplaceFile(const std::string& path, const std::string& bytes) {
    const std::string stem = path + ".tmp-" + std::to_string(static_cast<long>(::getpid())) + "-";
    std::string temp;
    int fd = -1;
    // For process 812 the first temp of prefs.json is prefs.json.tmp-812-0. A name already taken
    // moves on to the next number; any other error, or the 101st taken name, gives up.
    for (int tries = 0; fd < 0; ++tries) {
        temp = stem + std::to_string(nextTemp++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && (errno != EEXIST || tries == 100)) return Error{"creating " + temp + ": " + std::strerror(errno)};
    }
    // The data is synced before the rename, or a crash could leave path naming a file whose bytes
    // never reached the disk.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return Error{"writing " + temp + ": " + std::strerror(err)};
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(temp.c_str());
        return Error{"renaming " + temp + " over it: " + std::strerror(err)};
    }
    SyncFolder(path);
    Written();
    return {};
}

void RemoveStaleTemps(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path file(path);
    const std::string prefix = file.filename().string() + ".tmp-";
    std::error_code ec;
    fs::directory_iterator it(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // <pid>-<n>: anything else is not ours to remove.
        const std::string rest = name.substr(prefix.size());
        const size_t dash = rest.find('-');
        // 812-3 passes; -3 has no process id and old-3 has letters.
        if (dash == 0 || dash == std::string::npos || rest.find_first_not_of("0123456789-") != std::string::npos)
            continue;
        const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
        // Signal 0 delivers nothing and only asks whether the process exists. Only ESRCH means it
        // is gone; EPERM means a live process of another user, so the file stays.
        if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code removeError;
        if (it->is_regular_file(removeError)) fs::remove(it->path(), removeError);
    }
}

}  // namespace engine

// --- the writer thread -----------------------------------------------------------

namespace engine {
namespace {

#if COILGATE_BACKGROUND_WRITES
// One thread for the process, started at the first background write. The game itself
// never waits on it except to flush; it only ever sees the bytes handed over.
class Writer {
public:
    static Writer& Get() {
        static Writer writer;
        return writer;
    }

    void Queue(const std::string& path, std::string bytes) {
        // Comes before the lock below: ReportErrors takes the same mutex, which one thread cannot
        // lock twice.
        ReportErrors();
        std::unique_lock<std::mutex> lock(mutex);
        // A job being written has already left the queue, so newer bytes for its path become a new
        // job. A replaced job keeps its place: A1, B1, then A2 leaves A2, B1.
        auto waiting = std::find_if(queue.begin(), queue.end(), [&](const Job& j) { return j.path == path; });
        if (waiting != queue.end()) waiting->bytes = std::move(bytes);
        else
            queue.push_back(Job{path, std::move(bytes)});
        if (!worker.joinable()) worker = std::thread([this] { Run(); });
        wake.notify_one();
    }

    void Flush() {
        {
            std::unique_lock<std::mutex> lock(mutex);
            // An empty queue is not enough, as the job in hand has been popped; busy covers it. If
            // nothing was ever queued, the wait ends at once.
            done.wait(lock, [this] { return queue.empty() && !busy; });
        }
        ReportErrors();
    }

    long Written() {
        std::lock_guard<std::mutex> lock(mutex);
        return written;
    }

    ~Writer() {
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The queue drains before stop is set, so saves still waiting at exit are tried.
            done.wait(lock, [this] { return queue.empty() && !busy; });
            stop = true;
        }
        wake.notify_one();
        if (worker.joinable()) worker.join();
    }

private:
    struct Job {
        std::string path, bytes;
    };

    void Run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stop || !queue.empty(); });
            if (queue.empty()) return;  // stopping
            Job job = std::move(queue.front());
            queue.pop_front();
            busy = true;
            // Released during the disk work, so callers can queue meanwhile.
            lock.unlock();
            Status s = ReplaceFile(job.path, job.bytes);
            lock.lock();
            busy = false;
            if (s) ++written;
            else
                errors.push_back(job.path + ": " + s.ErrorMessage());
            if (queue.empty()) done.notify_all();
        }
    }

    // On the caller's thread: the log is not the writer's to touch.
    void ReportErrors() {
        std::vector<std::string> failed;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Swapped out under the lock and logged after it, so each error is reported once and
            // logging does not hold up the worker.
            failed.swap(errors);
        }
        for (const std::string& e : failed) Log("background write failed: " + e);
    }

    std::mutex mutex;
    std::condition_variable wake, done;
    std::deque<Job> queue;
    std::vector<std::string> errors;
    bool busy = false;
    bool stop = false;
    long written = 0;
    std::thread worker;
};
#endif

#if !COILGATE_BACKGROUND_WRITES
long syncWritten = 0;
#endif

}  // namespace

void ReplaceFileInBackground(const std::string& path, std::string bytes) {
#if COILGATE_BACKGROUND_WRITES
    Writer::Get().Queue(path, std::move(bytes));
#else
    if (Status s = ReplaceFile(path, bytes); !s) Log("background write failed: " + path + ": " + s.ErrorMessage());
    else
        ++syncWritten;
#endif
}

void FlushBackgroundWrites() {
#if COILGATE_BACKGROUND_WRITES
    Writer::Get().Flush();
#endif
}

// Failed writes and waiting jobs that were replaced are not counted.
long BackgroundWritesDone() {
#if COILGATE_BACKGROUND_WRITES
    return Writer::Get().Written();
#else
    return syncWritten;
#endif
}

}  // namespace engine
