#pragma once
// The persistent key-value store of ints, floats and strings (settings, flags, the last cloud payload).
// A missing key reads 0, 0.0 or "". Kept in memory; Save() writes it atomically as a JSON file in the data
// folder. Main thread only.
#include <string>
#include <string_view>

namespace engine {

class Preferences {
public:
    Preferences() = delete;

    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    // A key holds one kind of value; reading it as another kind gives the default.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the store to its file, atomically (nothing in memory-only mode). Returns false when the write
    // failed.
    static bool Save();
    // The same without waiting: the file is written by Files' background writer.
    static void SaveInBackground();

    // Memory-only: nothing is read from or written to disk (tests). Starts empty.
    static void UseMemoryOnly();
    // Forgets the in-memory values and reads the file of the current data folder on next use.
    static void UseFile();
    // File name inside the data folder.
    static constexpr const char* kFileName = "preferences.json";
};

} // namespace engine
