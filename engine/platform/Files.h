#pragma once
// The app's private data folder and whole-file operations in it. Writes are atomic: the data goes to a
// temporary file that is flushed to disk and then renamed over the target, so a crash or a full disk
// mid-write leaves the previous file intact.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Files {
public:
    Files() = delete;

    // Overrides the data folder (command line --data-dir, tests). An empty path restores the default:
    // $XDG_DATA_HOME/Skyrend, else $HOME/.local/share/Skyrend, else ./SkyrendData.
    static void SetDataFolder(const std::filesystem::path& folder);
    // The data folder, created on demand (a creation failure is logged once per folder).
    static std::filesystem::path DataFolder();

    static bool Exists(const std::filesystem::path& file);
    // The whole file, or nothing when it cannot be read (the reason goes to *error).
    static std::optional<std::string> ReadWhole(const std::filesystem::path& file,
                                                std::string* error = nullptr);

    struct WriteOptions {
        // Keep the replaced file as BackupPath(file).
        bool keepBackup = false;
        // Flush file and folder to the storage device before returning.
        bool durable = true;
    };
    // Writes `data` as the new content of `file`. On failure the old file is untouched and false is returned.
    static bool WriteWhole(const std::filesystem::path& file, std::string_view data, WriteOptions options,
                           std::string* error = nullptr);
    static bool WriteWhole(const std::filesystem::path& file, std::string_view data) {
        return WriteWhole(file, data, WriteOptions{});
    }
    // The same, done by a background thread so the caller does not wait for the storage device. A newer
    // write to the same file replaces one that has not started yet; failures are logged. The file is at every
    // moment whole, old or new.
    static void WriteWholeInBackground(const std::filesystem::path& file, std::string data,
                                       WriteOptions options);
    // Returns once every background write asked for so far has finished.
    static void WaitForBackgroundWrites();
    // Removes the file; true when it is gone afterwards.
    static bool Delete(const std::filesystem::path& file, std::string* error = nullptr);
    // Renames `file` to `file` + "." + tag, adding "-1", "-2", ... rather than replacing anything.
    // Returns the new path, or nothing on failure.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                                          std::string_view tag, std::string* error = nullptr);

    static std::filesystem::path BackupPath(const std::filesystem::path& file);
};

} // namespace engine
