#pragma once
// Labels that follow the language: every frame each reads "Language", writes its variant for the
// code into the label on its own object and sets the label's size. A code with no variant leaves
// the label as it was that frame (the TMP label falls back to Russian instead).
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class Text;
}

namespace game {

/// What every language label shares: the last code read, the label and the four variants.
class LanguageLabel : public engine::Component {
 public:
  /// The last code read.
  std::string language;
  /// The label on the same object, found at start.
  engine::Handle<engine::Text> text;
  std::string textRu, textEng, textPor, textUkr;

  void Start() override;
  void Update() override;

 protected:
  /// The variant for `code`, or null to leave the label.
  virtual const std::string* Variant(const std::string& code) const;
  /// The font size written with the variant.
  virtual float FontSize(const std::string& code) const = 0;
};

/// Registers the fields every language label has.
template <class T> void RegisterLanguageLabel(engine::TypeBuilder<T>& t) {
  t.template field<&LanguageLabel::language>("language", engine::kState)
      .template field<&LanguageLabel::text>("text", engine::kState)
      .template field<&LanguageLabel::textRu>("textRu")
      .template field<&LanguageLabel::textEng>("textEng")
      .template field<&LanguageLabel::textPor>("textPor")
      .template field<&LanguageLabel::textUkr>("textUkr");
}

/// A menu label at size 85.
class TextLanguage : public LanguageLabel {
 public:
  static void Register(engine::TypeBuilder<TextLanguage>& t) { RegisterLanguageLabel(t); }

 protected:
  float FontSize(const std::string&) const override { return 85.f; }
};

/// A multiplayer screen's rich label: 75 in English, 70 otherwise.
class TextLanguageMultiplayer : public LanguageLabel {
 public:
  static void Register(engine::TypeBuilder<TextLanguageMultiplayer>& t) { RegisterLanguageLabel(t); }

 protected:
  float FontSize(const std::string& code) const override { return code == "Eng" ? 75.f : 70.f; }
};

/// A multiplayer screen's plain label: 75 in English, 70 otherwise.
class TextLanguageMultiplayerTEXT : public LanguageLabel {
 public:
  static void Register(engine::TypeBuilder<TextLanguageMultiplayerTEXT>& t) { RegisterLanguageLabel(t); }

 protected:
  float FontSize(const std::string& code) const override { return code == "Eng" ? 75.f : 70.f; }
};

/// A label at the size content gives it (the settings panel's rows).
class TextLanguageSized : public LanguageLabel {
 public:
  float size = 30.f;
  static void Register(engine::TypeBuilder<TextLanguageSized>& t) {
    RegisterLanguageLabel(t);
    t.template field<&TextLanguageSized::size>("size");
  }

 protected:
  float FontSize(const std::string&) const override { return size; }
};

/// The ping label at size 25.
class TextLanguagePing : public LanguageLabel {
 public:
  static void Register(engine::TypeBuilder<TextLanguagePing>& t) { RegisterLanguageLabel(t); }

 protected:
  float FontSize(const std::string&) const override { return 25.f; }
};

/// A rich label that shows Russian for every code but "Eng", "Por" and "Ukr"; 47 in English,
/// 40 otherwise.
class TextLanguageTMP : public LanguageLabel {
 public:
  static void Register(engine::TypeBuilder<TextLanguageTMP>& t) { RegisterLanguageLabel(t); }

 protected:
  const std::string* Variant(const std::string& code) const override;
  float FontSize(const std::string& code) const override { return code == "Eng" ? 47.f : 40.f; }
};

/// A store label at size 43.
/// (Scenes know it as "texttmpstore".)
class StoreCaption : public LanguageLabel {
 public:
  static void Register(engine::TypeBuilder<StoreCaption>& t) { RegisterLanguageLabel(t); }

 protected:
  float FontSize(const std::string&) const override { return 43.f; }
};
/// The design's name for it, which scenes and templates also use.
using texttmpstore = StoreCaption;

/// A store label at size 30.
/// (Scenes know it as "texttmpstore2".)
class SmallStoreCaption : public LanguageLabel {
 public:
  static void Register(engine::TypeBuilder<SmallStoreCaption>& t) { RegisterLanguageLabel(t); }

 protected:
  float FontSize(const std::string&) const override { return 30.f; }
};
/// The design's name for it, which scenes and templates also use.
using texttmpstore2 = SmallStoreCaption;

}  // namespace game
