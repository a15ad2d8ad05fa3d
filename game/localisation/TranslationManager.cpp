/*
 * Loads the language tables and answers text and font lookups from them through one lazily created
 * instance. Init reads the English table and the language lists, settles the current language from
 * the stored preference, then loads that language's texts and fonts. A text lookup tries the
 * current table, then English, then yields the key itself, and Format fills the placeholders last.
 * ChangeLanguage stores the new code, swaps the tables and only then raises the event, so
 * listeners already read the new language.
 */
#include "game/localisation/TranslationManager.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/platform/JsonReader.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Resources.h"
#include "engine/render/Text.h"

namespace orlivane::translation {

namespace {

// A function-local static is built on first call, so no start-up order matters; holding a pointer
// lets ResetInstance drop the manager and Instance build a new one.
std::unique_ptr<TranslationManager>& Slot() {
    static std::unique_ptr<TranslationManager> instance;
    return instance;
}

// The cast to unsigned char is required because toupper is undefined for negative char values,
// which bytes of UTF-8 text can be.
std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// An object of strings; a member of another kind is logged and costs only its own text.
template <class Table> Table ReadStringObject(std::string_view path) {
    // Read into a plain map first, so one loader serves both the hashed text table and the ordered
    // name table.
    std::map<std::string, std::string> read;
    engine::json::LoadResource(path, read);
    return Table(read.begin(), read.end());
}

constexpr const char* kDisplayFonts[] = {"Audiowide-Regular", "BungeeInline-Regular", "BungeeOutline-Regular",
                                         "Monoton-Regular"};

} // namespace

TranslationManager& TranslationManager::Instance() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<TranslationManager>();
    return *slot;
}

// References obtained earlier from Instance() dangle after this, so fetch the manager again rather
// than keeping one.
void TranslationManager::ResetInstance() {
    Slot().reset();
}

TranslationManager::TranslationManager()
    : defaultLanguageCodeStr(kDefaultLanguage)
    , defaultFontPathStr(kDefaultFontPath) {
    Init();
}

// The order matters: activeLanguages must be read before SetCurrentLanguageCode, which checks
// against it, and the English table, defaultFontPaths and availableFonts must be filled before
// LoadTables, which draws on all three.
void TranslationManager::Init() {
    initialised_ = true;
    currentLanguageCode = defaultLanguageCodeStr;
    fallbackTranslationsDictionary = ParseLanguageJsonFile(defaultLanguageCodeStr);
    if (fallbackTranslationsDictionary.empty())
        engine::log::Error("translations: the English table is empty or missing; texts show their keys");
    availableLanguages = ParseAvailableLanguagesJsonFile();
    availableLanguagesNative = ParseAvailableLanguagesNativeJsonFile();
    activeLanguages = ParseActiveLanguagesJsonFile();

    SetCurrentLanguageCode(engine::Preferences::HasKey(LANG_CODE_PREF)
                               ? engine::Preferences::GetString(LANG_CODE_PREF)
                               : defaultLanguageCodeStr);

    defaultFontPaths = DefaultFontPaths();
    defaultFont = defaultFontPathStr;
    availableFonts.clear();
    // Only English gets display fonts, each file being its own key; for other languages GetFont
    // therefore ends at the language's default font.
    auto& en = availableFonts[defaultLanguageCodeStr];
    for (const char* f : kDisplayFonts)
        en.emplace(f, f);
    LoadTables(currentLanguageCode);
}

void TranslationManager::LoadTables(const std::string& code) {
    // A language without an entry of its own borrows the English one: "KR" gets the Noto Sans
    // Display path, "JP" its own face.
    currentLanguageDefaultFont =
        GetDefaultFont(defaultFontPaths.contains(code) ? code : defaultLanguageCodeStr);
    loadedFonts = LoadCurrentLanguageFonts(code);
    // English copies the table Init has already read instead of parsing the file again.
    translationsDictionary =
        code == defaultLanguageCodeStr ? fallbackTranslationsDictionary : ParseLanguageJsonFile(code);
}

std::string TranslationManager::CurrentLanguageCode() const {
    return Upper(currentLanguageCode);
}

// Compares exactly, and the list is held in upper case, so "kr" is not found where "KR" is; pass
// an upper-cased code.
bool TranslationManager::IsActive(std::string_view code) const {
    return std::find(activeLanguages.begin(), activeLanguages.end(), code) != activeLanguages.end();
}

// Changes only the code and the preference; the texts and fonts stay those of the old language
// until LoadTables runs, which is why a switch during play goes through ChangeLanguage. An empty
// code falls to English without a warning.
void TranslationManager::SetCurrentLanguageCode(std::string_view value) {
    std::string code = Upper(value);
    if (!IsActive(code)) {
        if (!code.empty() && code != defaultLanguageCodeStr)
            engine::log::Warn("translations: language '", value, "' is not offered; using ",
                              defaultLanguageCodeStr);
        code = defaultLanguageCodeStr;
    }
    currentLanguageCode = code;
    // written only on change so start-up does not rewrite the preference file
    if (engine::Preferences::GetString(LANG_CODE_PREF) != code ||
        !engine::Preferences::HasKey(LANG_CODE_PREF)) {
        // The HasKey test covers a missing preference whose GetString result happens to equal the
        // code, so the choice is still stored the first time.
        engine::Preferences::SetString(LANG_CODE_PREF, code);
        engine::Preferences::SaveInBackground();
    }
}

std::string TranslationManager::GetText(std::string_view key) {
    // The explicit empty vector selects the overload that formats; with no values, any "{0}" in
    // the text is returned as written.
    return GetText(key, std::vector<std::string>{});
}

std::string TranslationManager::GetText(std::string_view key, const std::vector<std::string>& values) {
    return Format(GetTextRaw(key), values);
}

// Copies the text through, replacing "{n}" where n indexes values. With the values "7" and "10",
// "{0}/{1}" becomes "7/10", while "{2}", "{}" and "{x}" stay as they are.
std::string TranslationManager::Format(std::string_view text, const std::vector<std::string>& values) {
    if (values.empty() || text.find('{') == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            std::size_t j = i + 1;
            std::size_t n = 0;
            // Takes at most four digits, which keeps n from overflowing; after a fifth digit the
            // closing brace is not found and the text stays literal.
            while (j < text.size() && j - i <= 4 && std::isdigit(static_cast<unsigned char>(text[j])))
                n = n * 10 + std::size_t(text[j++] - '0');
            if (j > i + 1 && j < text.size() && text[j] == '}' && n < values.size()) {
                out += values[n];
                i = j + 1;
                continue;
            }
        }
        // An opening brace that starts no valid placeholder is copied alone, and scanning resumes
        // at the next character.
        out += text[i++];
    }
    return out;
}

// A key present with an empty text counts as found, so it gives an empty string and not the
// English text.
std::string TranslationManager::GetTextRaw(std::string_view key) {
    if (!initialised_) Init();
    if (auto it = translationsDictionary.find(key); it != translationsDictionary.end()) return it->second;
    return GetFallbackTextRaw(key);
}

std::string TranslationManager::GetFallbackTextRaw(std::string_view key) {
    if (!initialised_) Init();
    if (auto it = fallbackTranslationsDictionary.find(key); it != fallbackTranslationsDictionary.end())
        return it->second;
    return std::string(key);
}

// An inactive code ends up as English here, and the event is raised even if the language stays the
// same.
void TranslationManager::ChangeLanguage(std::string_view langCode) {
    SetCurrentLanguageCode(langCode);
    LoadTables(currentLanguageCode);
    engine::log::Info("translations: language ", currentLanguageCode);
    LanguageChangedEvent();
}

Font TranslationManager::GetFont(std::string_view fontKey) const {
    if (auto it = loadedFonts.find(fontKey); it != loadedFonts.end() && !it->second.empty())
        return it->second;
    return currentLanguageDefaultFont;
}

// "Monoton-Regular" gives "Fonts/EN/Monoton-Regular"; a key that is not among the English display
// fonts gives the default path.
Font TranslationManager::GetFallbackFont(std::string_view fontKey) const {
    if (auto lang = availableFonts.find(defaultLanguageCodeStr); lang != availableFonts.end())
        if (auto it = lang->second.find(fontKey); it != lang->second.end())
            return "Fonts/" + defaultLanguageCodeStr + "/" + it->second;
    return defaultFontPathStr;
}

Font TranslationManager::GetDefaultFont(std::string_view langKey) const {
    if (auto it = defaultFontPaths.find(langKey); it != defaultFontPaths.end()) {
        // Any path containing "Arial" is reduced to the bare "Arial.ttf", whatever folder it
        // names.
        if (it->second.find("Arial") != std::string::npos) return "Arial.ttf";
        return it->second;
    }
    return defaultFontPathStr;
}

std::map<std::string, Font, std::less<>>
TranslationManager::LoadCurrentLanguageFonts(std::string_view langCode) {
    std::map<std::string, Font, std::less<>> out;
    auto lang = availableFonts.find(langCode);
    if (lang == availableFonts.end()) return out;
    for (const auto& [key, file] : lang->second) {
        Font path = "Fonts/" + std::string(langCode) + "/" + file;
        // resolving now puts a missing font in the log at the change, not at some later draw
        engine::Fonts().Resolve(path);
        out.emplace(key, std::move(path));
    }
    return out;
}

std::map<std::string, std::string, std::less<>> TranslationManager::DefaultFontPaths() {
    // Japanese takes a Japanese face: Han characters drawn by the Chinese fallback would show Chinese forms
    return {{kDefaultLanguage, kDefaultFontPath}, {"JP", "Fonts/JP/NotoSansCJKjp-Black"}};
}

Font TranslationManager::DefaultFontOf(std::string_view langKey) {
    const auto paths = DefaultFontPaths();
    auto it = paths.find(langKey);
    if (it == paths.end()) return kDefaultFontPath;
    return it->second.find("Arial") != std::string::npos ? "Arial.ttf" : it->second;
}

// "Fonts/EN/Audiowide-Regular" gives "Audiowide-Regular" and "Arial.ttf" gives "Arial". The folder
// goes first, so a dot in a folder name cannot cut the result, and a leading dot is kept as part
// of the name.
std::string TranslationManager::FontName(std::string_view font) {
    if (auto slash = font.rfind('/'); slash != std::string_view::npos) font.remove_prefix(slash + 1);
    if (auto dot = font.rfind('.'); dot != std::string_view::npos && dot > 0) font = font.substr(0, dot);
    return std::string(font);
}

TextTable TranslationManager::ParseLanguageJsonFile(std::string_view langCode) {
    return ReadStringObject<TextTable>("Translations/lang_" + std::string(langCode));
}

NameTable TranslationManager::ParseAvailableLanguagesJsonFile() {
    return ReadStringObject<NameTable>("Translations/availableLanguages");
}

NameTable TranslationManager::ParseAvailableLanguagesNativeJsonFile() {
    return ReadStringObject<NameTable>("Translations/availableLanguagesNative");
}

// Codes are upper-cased before the duplicate test, so "en", "EN", "kr" reads as "EN", "KR", in
// order of first appearance.
std::vector<std::string> TranslationManager::ParseActiveLanguagesJsonFile() {
    std::vector<std::string> read, out;
    engine::json::LoadResource("Translations/activeLanguages", read);
    for (const std::string& c : read) {
        std::string code = Upper(c);
        if (std::find(out.begin(), out.end(), code) == out.end()) out.push_back(std::move(code));
    }
    return out;
}

} // namespace orlivane::translation
