/*
 * Finds the data folder and reads, replaces, deletes and renames whole files in it. Both kinds of
 * write end in WriteWholeReporting, which fills a temporary file and renames it over the target.
 * WriteWhole calls it directly, while the background path queues a job in BackgroundWriter, whose
 * single thread calls it later. Problems met on that thread are collected as text and logged by
 * the next caller that submits or waits, or printed to stderr at exit.
 */
#include "engine/platform/Files.h"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace engine {
namespace {

fs::path& OverrideFolder() {
    static fs::path p;
    return p;
}

fs::path DefaultFolder() {
    // A variable that is set but empty counts as unset; otherwise the folder would become relative
    // to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "Skyrend";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/Skyrend";
    return fs::current_path() / "SkyrendData";
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string Describe(const fs::path& p, const char* what, int err) {
    return log::Cat(what, " ", p.string(), ": ", std::strerror(err));
}

bool FlushToDisk(std::FILE* f) {
#if defined(_WIN32)
    return _commit(_fileno(f)) == 0;
#else
    // Works on what the system already holds, so the caller must fflush the stream's own buffer
    // first.
    return ::fsync(::fileno(f)) == 0;
#endif
}

// A rename is only durable once the folder entry itself is on disk.
void FlushFolder(const fs::path& folder) {
#if !defined(_WIN32)
    // A bare file name has an empty parent path, which means the current folder.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    (void)folder;
#endif
}

// Declared ahead because the writer thread calls it; it hands warnings back in reports instead of
// logging them.
bool WriteWholeReporting(const fs::path& file, std::string_view data, Files::WriteOptions options,
                         std::string* error, std::vector<std::string>& reports);

// One lazily started thread works through pending_, which holds at most one job per path. mutex_
// guards the queue, the reports and both flags, but is released during the disk work so that
// callers are not held up. wake_ signals new work or the stop, idle_ a finished job.
class BackgroundWriter {
public:
    // Writes what is still pending at exit. The logger may be gone by then, so reports go to stderr.
    ~BackgroundWriter() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
        for (const auto& m : reports_)
            std::fprintf(stderr, "[error] %s\n", m.c_str());
    }

    void Submit(fs::path path, std::string data, Files::WriteOptions options) {
        {
            std::lock_guard lock(mutex_);
            // Replaces a job still waiting for this path. One already being written has left the
            // map, so the new data is stored as a fresh job and written after it.
            pending_.insert_or_assign(std::move(path), Job{std::move(data), options});
            // Checked under the lock, so two first callers cannot both start a thread.
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_one();
        Report();
    }

    void Wait() {
        {
            std::unique_lock lock(mutex_);
            // An empty queue is not enough: the last job may have been taken out and still be on
            // its way to disk.
            idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
        }
        Report();
    }

private:
    struct Job {
        std::string data;
        Files::WriteOptions options;
    };

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !pending_.empty() || stop_; });
            // stop_ ends the loop only when the queue is empty, so the destructor's join waits for
            // the remaining writes.
            if (pending_.empty()) return;
            // Jobs leave in path order, not in the order they were submitted. The extracted node
            // owns path and data, so they stay valid while the lock is released.
            auto node = pending_.extract(pending_.begin());
            busy_ = true;
            lock.unlock();
            std::string error;
            std::vector<std::string> reports;
            // reports can be filled on success too, when the file was written but its backup could
            // not be kept.
            if (!WriteWholeReporting(node.key(), node.mapped().data, node.mapped().options, &error, reports))
                reports.push_back(log::Cat("File not written, the previous one is kept: ", error));
            lock.lock();
            reports_.insert(reports_.end(), reports.begin(), reports.end());
            busy_ = false;
            idle_.notify_all();
        }
    }

    // Failures are logged by the thread that asked for writes, never by the writer thread.
    void Report() {
        // Swapped out under the lock and logged after it, so slow logging does not block the
        // writer thread.
        std::vector<std::string> reports;
        {
            std::lock_guard lock(mutex_);
            reports.swap(reports_);
        }
        for (const auto& m : reports)
            log::Error(m);
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::map<fs::path, Job> pending_;
    std::vector<std::string> reports_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

BackgroundWriter& Writer() {
    static BackgroundWriter w;
    return w;
}

} // namespace

void Files::WriteWholeInBackground(const fs::path& file, std::string data, WriteOptions options) {
    Writer().Submit(file, std::move(data), options);
}

void Files::WaitForBackgroundWrites() {
    Writer().Wait();
}

void Files::SetDataFolder(const fs::path& folder) {
    OverrideFolder() = folder;
}

fs::path Files::DataFolder() {
    fs::path folder = OverrideFolder().empty() ? DefaultFolder() : OverrideFolder();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) {
            // Remembers the last folder complained about, so repeated calls do not fill the log.
            // The path is returned even when creation failed, and opening a file there then
            // reports its own error.
            static fs::path reported;
            if (reported != folder) {
                log::Error("Cannot create the data folder ", folder.string(), ": ", ec.message());
                reported = folder;
            }
        }
    }
    return folder;
}

bool Files::Exists(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

std::optional<std::string> Files::ReadWhole(const fs::path& file, std::string* error) {
    std::FILE* f = std::fopen(file.string().c_str(), "rb");
    if (!f) {
        SetError(error, Describe(file, "cannot open", errno));
        return std::nullopt;
    }
    std::string data;
    char buf[1 << 16];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.append(buf, n);
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart. errno
    // is saved next, before fclose can change it.
    bool failed = std::ferror(f) != 0;
    int err = errno;
    std::fclose(f);
    if (failed) {
        SetError(error, Describe(file, "cannot read", err));
        return std::nullopt;
    }
    return data;
}

namespace {

bool WriteWholeReporting(const fs::path& file, std::string_view data, Files::WriteOptions options,
                         std::string* error, std::vector<std::string>& reports) {
    // The temporary file sits beside the target so that the rename stays within one folder.
    // "save.json" is written as "save.json.tmp".
    fs::path tmp = file;
    tmp += ".tmp";
    std::FILE* f = std::fopen(tmp.string().c_str(), "wb");
    if (!f) {
        SetError(error, Describe(tmp, "cannot create", errno));
        return false;
    }
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // Later steps are skipped after a failure, which keeps errno from the step that failed. A full
    // disk may show up only here, when buffered data is really written.
    ok = ok && std::fflush(f) == 0;
    if (ok && options.durable) ok = FlushToDisk(f);
    int err = errno;
    // fclose stands first in the condition so that the file is closed after a failed write as
    // well.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        SetError(error, Describe(tmp, "cannot write", err));
        std::error_code ignored;
        fs::remove(tmp, ignored);
        return false;
    }

    std::error_code ec;
    if (options.keepBackup && fs::is_regular_file(file, ec)) {
        // The current file stays in place until the rename below replaces it; the backup is a second
        // name for it (or a copy where links are not supported).
        fs::path bak = Files::BackupPath(file);
        // A hard link cannot be made over an existing name, so the old backup has to go first.
        fs::remove(bak, ec);
        fs::create_hard_link(file, bak, ec);
        if (ec) fs::copy_file(file, bak, fs::copy_options::overwrite_existing, ec);
        // A missing backup is reported but does not stop the new data from being saved.
        if (ec) reports.push_back(log::Cat("Cannot keep a backup of ", file.string(), ": ", ec.message()));
    }
    fs::rename(tmp, file, ec);
    if (ec) {
        SetError(error, log::Cat("cannot replace ", file.string(), ": ", ec.message()));
        fs::remove(tmp, ec);
        return false;
    }
    // Has to follow the rename, since it is the renamed entry that must reach the disk.
    if (options.durable) FlushFolder(file.parent_path());
    return true;
}

} // namespace

bool Files::WriteWhole(const fs::path& file, std::string_view data, WriteOptions options,
                       std::string* error) {
    std::vector<std::string> reports;
    bool ok = WriteWholeReporting(file, data, options, error, reports);
    for (const auto& m : reports)
        log::Warn(m);
    return ok;
}

bool Files::Delete(const fs::path& file, std::string* error) {
    std::error_code ec;
    // Removing a file that does not exist sets no error, so that counts as success.
    fs::remove(file, ec);
    if (ec) {
        SetError(error, log::Cat("cannot delete ", file.string(), ": ", ec.message()));
        return false;
    }
    return true;
}

std::optional<fs::path> Files::MoveAside(const fs::path& file, std::string_view tag, std::string* error) {
    std::error_code ec;
    // With tag "bad", "save.json" becomes "save.json.bad", then "save.json.bad-1" and so on up to
    // "-999".
    for (int n = 0; n < 1000; ++n) {
        fs::path target = file;
        target += log::Cat(".", tag);
        if (n > 0) target += log::Cat("-", n);
        if (fs::exists(target, ec)) continue;
        fs::rename(file, target, ec);
        if (ec) {
            SetError(error, log::Cat("cannot move ", file.string(), " aside: ", ec.message()));
            return std::nullopt;
        }
        return target;
    }
    SetError(error, log::Cat("no free name to move ", file.string(), " aside"));
    return std::nullopt;
}

fs::path Files::BackupPath(const fs::path& file) {
    fs::path bak = file;
    // Appended, not swapped for the extension: "save.json" gives "save.json.bak".
    bak += ".bak";
    return bak;
}

} // namespace engine
