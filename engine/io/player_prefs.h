#pragma once
// The key-value preference store: integers, floats and strings under string keys.
//
// The store lives in the file "prefs.json" of the persistent data folder. It is read on first
// use; setters change memory only and `Save` writes the file by atomic replace, so a crash
// during a save leaves the previous file. A missing file is an empty store; a damaged one is
// read as empty too, with a warning naming the file. Keys and string values may hold any
// bytes (newlines, '=', NUL, text that is not UTF-8).
//
// Each key holds one value of one type: setting an int where a string was replaces it, and a
// getter of another type returns its default. Callers on the main thread; calls from other
// threads are serialised.
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the store when it changed since it was read or last saved. False (with a log
    // line) when the file could not be written; the values stay in memory and the next Save
    // tries again.
    static bool Save();

    // The file the store reads and writes.
    static std::string FilePath();

    // Drops the in-memory state, unsaved changes included; the next use reads the file again.
    static void ReloadForTests();
};

}  // namespace engine
