#pragma once
// One button of the language picker: its labels, background and the language it stands for.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "engine/ui/Graphics.h"

namespace orlivane::translation {

class LanguagesPanelManager;

class LanguagesPanelHandler final : public engine::Component {
public:
    engine::Ref<engine::ui::Text> languageTxt, languageNativeTxt;
    engine::Ref<engine::ui::Image> bgImage;
    std::string languageCode, languageFull, languageFullNative;
    engine::Ref<LanguagesPanelManager> panel;

    // Bound by name to the button ("SelectLanguage"), so copies of the template call their own handler.
    void SelectLanguage();
    void SetBackground(engine::Color c);
};

} // namespace orlivane::translation
