#pragma once
// Every text the player sees, by key, in the chosen language: the tables under Translations/, English as the
// fallback and then the key itself, "{0}"-style placeholders, the language's fonts and an event raised after
// every language change. One instance per process, created on first use.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Log.h"

namespace orlivane::translation {

// A font is the resource path the labels ask the engine for ("Fonts/EN/Audiowide-Regular", "Arial.ttf").
using Font = std::string;

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using TextTable = std::unordered_map<std::string, std::string, StringHash, std::equal_to<>>;
using NameTable = std::map<std::string, std::string, std::less<>>;

class TranslationManager {
public:
    using LanguageAction = std::function<void()>;
    using LanguageEvent = engine::Event<>;

    static constexpr const char* LANG_CODE_PREF = "LANG_CODE";
    static constexpr const char* kDefaultLanguage = "EN";
    static constexpr const char* kDefaultFontPath = "Fonts/NotoSansDisplay-CondensedBlack";

    // The process's instance, reading the tables on first use.
    static TranslationManager& Instance();
    // Drops the instance so the next Instance() reads the tables (and the stored language) again: a new
    // resource folder, or tests. Listeners of the old instance are not carried over.
    static void ResetInstance();

    TranslationManager(); // runs Init
    TranslationManager(const TranslationManager&) = delete;
    TranslationManager& operator=(const TranslationManager&) = delete;

    std::string CurrentLanguageCode() const;
    // Upper-cased; a code that is not active becomes "EN". Stored under LANG_CODE_PREF.
    void SetCurrentLanguageCode(std::string_view value);

    std::string GetText(std::string_view key);
    // Each "{n}" becomes the text form of the n-th value (numbers in shortest form).
    template <class... V> std::string GetText(std::string_view key, const V&... values) {
        const std::vector<std::string> texts{engine::log::Cat(values)...};
        return GetText(key, texts);
    }
    std::string GetText(std::string_view key, const std::vector<std::string>& values);
    std::string GetTextRaw(std::string_view key);
    std::string GetFallbackTextRaw(std::string_view key);
    // "{0}" .. "{n-1}" replaced in one pass, so a value that itself holds "{1}" stays as written.
    static std::string Format(std::string_view text, const std::vector<std::string>& values);

    void ChangeLanguage(std::string_view langCode);

    Font GetFont(std::string_view fontKey) const;
    Font GetFallbackFont(std::string_view fontKey) const;
    Font GetDefaultFont(std::string_view langKey) const;
    std::map<std::string, Font, std::less<>> LoadCurrentLanguageFonts(std::string_view langCode);
    // Per language: the path of its default font (languages without one use the English entry's).
    static std::map<std::string, std::string, std::less<>> DefaultFontPaths();
    // GetDefaultFont by that table, without an instance (the text check).
    static Font DefaultFontOf(std::string_view langKey);
    // The font key of a font path: its file name without folder or extension.
    static std::string FontName(std::string_view font);

    // Readers of the tables; a missing or malformed file logs and reads as empty.
    static TextTable ParseLanguageJsonFile(std::string_view langCode);
    static NameTable ParseAvailableLanguagesJsonFile();
    static NameTable ParseAvailableLanguagesNativeJsonFile();
    static std::vector<std::string> ParseActiveLanguagesJsonFile();

    const std::vector<std::string>& ActiveLanguages() const { return activeLanguages; }
    const NameTable& AvailableLanguages() const { return availableLanguages; }
    const NameTable& AvailableLanguagesNative() const { return availableLanguagesNative; }
    const Font& DefaultFont() const { return defaultFont; }
    const Font& CurrentLanguageDefaultFont() const { return currentLanguageDefaultFont; }
    bool IsActive(std::string_view code) const;

    // Raised after every language change. Add returns the id to Remove with.
    LanguageEvent LanguageChangedEvent;

private:
    void Init();
    void LoadTables(const std::string& code);

    std::string defaultLanguageCodeStr;
    std::string currentLanguageCode;
    TextTable translationsDictionary;
    TextTable fallbackTranslationsDictionary;
    bool initialised_ = false;
    NameTable availableLanguages, availableLanguagesNative;
    std::vector<std::string> activeLanguages;
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> availableFonts;
    std::map<std::string, Font, std::less<>> loadedFonts;
    std::string defaultFontPathStr;
    Font defaultFont;
    std::map<std::string, std::string, std::less<>> defaultFontPaths;
    Font currentLanguageDefaultFont;
};

} // namespace orlivane::translation
