#pragma once
// Keeps SFGameData across runs and devices: the local save file in the data folder, the JSON snapshot
// kept in the preferences and uploaded for a signed-in player, and the merge of the server's snapshot.
// Process-wide operations, main thread only.
#include <filesystem>

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/state/SaveData.h"

class SFSaveManager {
public:
    SFSaveManager() = delete;

    static constexpr const char* kSaveFileName = "/SkyrendSave.sav";
    static constexpr const char* kLocalImportFileName = "/SkyrendSaveLocal.sav";
    static constexpr const char* kJsonSaveKey = "JSON_SAVE";
    static constexpr const char* kPayloadVersion = "0.1";
    // Levels and bosses with ids from here on stay on the device.
    static constexpr int kUploadedLevels = 130;

    // The app's private data folder (follows engine::Files, so a test or --data-dir can move it).
    static std::string SavePath();
    static std::filesystem::path SaveFile();
    // The snapshot written last; none before the first save.
    static inline std::optional<SaveData> currentData;

    // Writes the local file (atomically, keeping the previous one as a backup), then the cloud save.
    // The file itself is put on disk by a background writer; see FlushWrites.
    static void WriteSaveFile();
    // The same save for one that repeats during play (a counting quest's every step): one debug line instead
    // of the banner and the cloud copy's routine outcome.
    static void WriteSaveFileQuietly();
    // Waits until every save file written so far is on disk. Loading and deleting do this first.
    static void FlushWrites();
    // Reads the local file into the record when it exists. A file that cannot be decoded is moved aside
    // with a time stamp and the backup is tried; failing both, the record keeps its values.
    static void LoadSaveFile();
    // Removes the local file and its backup.
    static void DeleteSaveFile();

    static void SaveGameDataServer() { SaveJsonFile(); }
    // Builds the cloud payload, keeps it under "JSON_SAVE" and uploads it when online and signed in.
    static void SaveJsonFile() { SaveJsonFile(engine::LogLevel::Info); }
    // `routine`: the level of the lines every save meets (unreachable, signed out, the server's answer).
    static void SaveJsonFile(engine::LogLevel routine);
    static std::string BuildPayload();
    static void SaveGameCallback(const nlohmann::json& answer);
    static void LoadGameDataServer();
    // Merges the server's snapshot into the record (ownership and finished levels are only ever added).
    static void LoadJsonFile(const nlohmann::json& answer);
    static void OnloadRan();
    // Developer import of a JSON save ("saveData" member) from the data folder.
    static void LoadLocalSaveFile();

    // ---- wiring set by other parts of the game; unset hooks mean "not available" ----
    struct CatalogueSizes {
        int ships = 0;
        int weapons = 0;
    };
    // The item library's ship and weapon counts, one payload entry each.
    static inline std::function<CatalogueSizes()> Catalogue;
    static void SetCatalogueSizes(int ships, int weapons) {
        Catalogue = [ships, weapons] { return CatalogueSizes{ships, weapons}; };
    }
    // The authentication manager's signed-in flag.
    static inline std::function<bool()> IsSignedIn;
    using AnswerFn = std::function<void(const nlohmann::json&)>;
    // The game-server requests: upload the payload text / fetch the snapshot; answers go to `done`.
    static inline std::function<void(const std::string& payload, AnswerFn done)> SaveGameToServer;
    static inline std::function<void(AnswerFn done)> LoadGameFromServer;
    // The scene shown now, and the top bar's refresh of its counters.
    static inline std::function<std::string()> ActiveSceneName;
    static inline std::function<void()> RefreshTopBar;

private:
    static void Write(engine::LogLevel routine);
};
