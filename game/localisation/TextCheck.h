#pragma once
// Finds what would show a player a wrong text before a player meets it: a table that is not JSON or not
// texts, a language code the four files disagree on, a key an offered language lacks, a placeholder a
// translation dropped or invented, keys out of order or twice, and characters no font of the language has.
#include <string>
#include <vector>

#include "engine/render/Text.h"

namespace orlivane::translation {

struct TextCheckReport {
    std::vector<std::string> faults; // one line each: "Translations/lang_KR.json: ..."
    std::size_t languages = 0;
    std::size_t keys = 0; // of the English table
};

// Checks the tables under Translations/ of the current resource folder. `fonts` answers glyph coverage;
// without it glyphs are not checked.
TextCheckReport CheckTranslationTables(engine::FontService* fonts);

// The placeholder numbers of a text ("{0}", "{1}", ...), sorted, each once.
std::vector<int> PlaceholdersOf(std::string_view text);

} // namespace orlivane::translation
