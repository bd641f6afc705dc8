/*
 * Tests how a localiser turns object names into texts and pictures. The tests set up objects with
 * marked names and a LanguageTool, which applies the language at once when its object is active,
 * and read the components back; SetLanguage makes live localisers apply again. What is localised
 * depends on the setup: the subtree of the localiser's object, extra targets, or the whole scene
 * when it has neither children nor targets. The first localiser also makes the initial language
 * choice, so a stored preference has to be in place before it is added.
 */
#include "localisation/LanguageTool.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "localisation/LanguageManager.h"
#include "tests/localisation/LocalisationFixture.h"

using Velmaro::ToolUtil::LanguageManager;
using Velmaro::ToolUtil::LanguageTool;

namespace {

// The initial text differs from the expected translations, so an untouched text can be told from a
// localised one. A null parent puts the object at the top of the scene.
engine::Text* TextObject(const std::string& name, engine::Transform* parent, const std::string& initial = "initial") {
  auto* go = engine::GameObject::Create(name, parent);
  auto* t = go->AddComponent<engine::Text>();
  t->text = initial;
  return t;
}

engine::Image* ImageObject(const std::string& name, engine::Transform* parent) {
  return engine::GameObject::Create(name, parent)->AddComponent<engine::Image>();
}

}  // namespace

// gtest makes a new fixture object for each test, so each body starts with PT stored. A test that
// wants another start must change the preference before adding its first localiser.
class LanguageToolTest : public testwb::LocalisationFixture {
 protected:
  LanguageToolTest() {
    // A stored choice, so that the first localiser's initial choice is predictable.
    engine::Prefs::SetInt("AmendInitLanguageType", language::ToInt(LanguageType::PT));
  }
  // A localiser on root, added after its children exist.
  LanguageTool* Localise(engine::GameObject* root) { return root->AddComponent<LanguageTool>(); }
  LanguageManager* lm() { return LanguageManager::Instance(); }
};

TEST_F(LanguageToolTest, TheSubtreeFormLocalisesMarkedNamesAndTheRootItself) {
  auto* root = engine::GameObject::Create("Panel-Level");
  root->AddComponent<engine::Text>();
  auto* title = TextObject("Title-Play", root->transform());
  auto* abc = TextObject("A-Level-Ignored", root->transform());
  auto* plain = TextObject("Plain", root->transform(), "untouched");
  auto* hidden = TextObject("Hidden-Play", title->transform());
  hidden->gameObject()->SetActive(false);
  // A dash with nothing after it still marks the object, with an empty key. That is why its
  // "initial" text is replaced, unlike that of Plain.
  auto* empty = TextObject("Button-", root->transform());

  // Added last, because localising happens inside this call; the checks below run without a frame
  // in between.
  Localise(root);
  EXPECT_EQ(lm()->LanguageType(), LanguageType::PT) << "the first localiser applied the stored choice";
  EXPECT_EQ(root->GetComponent<engine::Text>()->text, "Nível");
  EXPECT_EQ(title->text, "Jogar");
  EXPECT_EQ(abc->text, "Nível") << "A-B-C takes B";
  EXPECT_EQ(plain->text, "untouched");
  EXPECT_EQ(hidden->text, "Jogar") << "inactive objects are localised too";
  EXPECT_EQ(empty->text, "") << "the empty key shows itself";
  EXPECT_EQ(title->font, lm()->_mainFont);
  EXPECT_NE(title->font, nullptr);
}

TEST_F(LanguageToolTest, FormattedNamesPutTheirValueAtTheAsterisk) {
  auto* root = engine::GameObject::Create("Root");
  auto* get = TextObject("Reward-Get=50", root->transform());
  auto* plain = TextObject("Reward-Plain=50", root->transform());
  // The tag ends at the second dash and the value at the second '=': "Get=50=7" gives key Get and
  // value 50, and the 7 is dropped.
  auto* ignored = TextObject("Reward-Get=50=7-x", root->transform());
  Localise(root);
  EXPECT_EQ(get->text, "Ganha 50 moedas");
  // The value is put into the new language's text at each change, so "Ganha 50 moedas" becomes
  // "Get 50 coins" rather than keeping the old sentence.
  lm()->SetLanguage(LanguageType::En);
  EXPECT_EQ(get->text, "Get 50 coins");
  EXPECT_EQ(ignored->text, "Get 50 coins");
  EXPECT_EQ(plain->text, "Plain") << "a text without an asterisk shows the key";
  lm()->SetLanguage(LanguageType::My);  // the table's Get is empty there: the key, which has no asterisk
  EXPECT_EQ(get->text, "Get");
}

TEST_F(LanguageToolTest, PicturesFollowTheLanguageAndTakeTheirOwnSizeOnlyWithAHash) {
  auto* root = engine::GameObject::Create("Root");
  auto* native = ImageObject("Logo-banner#", root->transform());
  auto* kept = ImageObject("Logo-banner", root->transform());
  auto* missing = ImageObject("Logo-nowhere#", root->transform());
  // Starts with a sprite, so the null expected below proves that a failed lookup clears the
  // picture instead of leaving the old one.
  missing->sprite = engine::Sprite::FromSvg(testwb::Svg(5, 5, "#000"));
  Localise(root);

  ASSERT_NE(native->sprite, nullptr);
  EXPECT_EQ(native->sprite->path, "Imgs/PT/banner");
  EXPECT_EQ(native->rectTransform()->size(), engine::Vec2(60, 30));
  ASSERT_NE(kept->sprite, nullptr);
  EXPECT_EQ(kept->rectTransform()->size(), engine::Vec2(100, 100)) << "no '#': the size is left alone";
  EXPECT_EQ(missing->sprite, nullptr) << "found neither in PT nor in En: no sprite";

  lm()->SetLanguage(LanguageType::JP);  // no JP pictures: the English ones
  EXPECT_EQ(native->sprite->path, "Imgs/En/banner");
  // The size is taken again at each change: 60 x 30 from the PT picture, then 40 x 20 from the
  // English one.
  EXPECT_EQ(native->rectTransform()->size(), engine::Vec2(40, 20));
}

TEST_F(LanguageToolTest, PathPrefixesPictureKeysOnlyAndAnObjectMayHaveBoth) {
  auto* root = engine::GameObject::Create("Root");
  auto* both = engine::GameObject::Create("Icon-logo", root->transform());
  auto* img = both->AddComponent<engine::Image>();
  auto* child = TextObject("Label-Play", both->transform());
  auto* button = ImageObject("Button-", root->transform());
  button->sprite = engine::Sprite::FromSvg(testwb::Svg(5, 5, "#000"));
  LanguageTool* tool = root->AddComponent<LanguageTool>();
  tool->Path = "Shop/";
  // Adding the localiser already applied the names with an empty Path, so the new Path needs this
  // explicit call to take effect.
  tool->AmendInitLanguageTool(nullptr);
  ASSERT_NE(img->sprite, nullptr);
  // The language is PT, but the picture is found under En, so the fallback keeps the Path:
  // Imgs/En/ + Shop/ + logo.
  EXPECT_EQ(img->sprite->path, "Imgs/En/Shop/logo");
  EXPECT_EQ(child->text, "Jogar") << "text keys take no Path";
  EXPECT_EQ(button->sprite, nullptr) << "the empty tag looks up Path alone";

  auto* mixed = engine::GameObject::Create("Mixed-Play", root->transform());
  auto* mixedText = mixed->AddComponent<engine::Text>();
  auto* mixedImage = engine::GameObject::Create("Mixed-banner", mixed->transform())->AddComponent<engine::Image>();
  // Without this, banner would be looked up under Shop/. The call after it also picks up the
  // objects made since the last one.
  tool->Path = "";
  tool->AmendInitLanguageTool(nullptr);
  EXPECT_EQ(mixedText->text, "Jogar");
  ASSERT_NE(mixedImage->sprite, nullptr);
  EXPECT_EQ(mixedImage->sprite->path, "Imgs/PT/banner");
}

TEST_F(LanguageToolTest, ALoneLocaliserLocalisesTheWholeSceneButNoTemplate) {
  auto* a = TextObject("A-Play", nullptr);
  auto* deep = TextObject("Deep-Level", a->transform());
  auto* inactive = TextObject("Off-Play", nullptr);
  inactive->gameObject()->SetActive(false);
  auto* persistent = TextObject("Kept-Play", nullptr);
  engine::DontDestroyOnLoad(persistent->gameObject());
  engine::Json tmpl = engine::Json::parse(R"({"name": "Tmpl-Play", "components": [{"type": "Text", "text": "template"}]})");
  // The template's name is marked like the others, so only its being a template keeps its text
  // unchanged.
  engine::GameObject* stored = engine::ObjectFactory::BuildTemplate(tmpl, "inline.json");

  // This object has no children and no targets, which is what widens the search to the whole
  // scene.
  Localise(engine::GameObject::Create("Localiser"));
  EXPECT_EQ(a->text, "Jogar");
  EXPECT_EQ(deep->text, "Nível");
  EXPECT_EQ(inactive->text, "Jogar");
  EXPECT_EQ(persistent->text, "Jogar");
  EXPECT_EQ(stored->GetComponent<engine::Text>()->text, "template");

  // Objects made later are found at the next change, renamed ones by their new name.
  auto* later = TextObject("Later-Level", nullptr);
  a->gameObject()->name = "A-Level";
  lm()->SetLanguage(LanguageType::JP);
  EXPECT_EQ(later->text, "レベル");
  EXPECT_EQ(a->text, "レベル");
  EXPECT_EQ(deep->text, "レベル");
}

TEST_F(LanguageToolTest, TargetsOutsideTheSubtreeAndReapplyingUntilDestroyed) {
  auto* outside = TextObject("Far-Level", nullptr, "before");
  auto* holder = engine::GameObject::Create("Holder");
  TextObject("Own-Play", holder->transform());
  holder->SetActive(false);  // the localiser's first enable comes after its targets are set
  auto* tool = holder->AddComponent<LanguageTool>();
  // The null entry checks that an empty target does not stop the localiser from handling the
  // others.
  tool->_amendTargets = {outside->gameObject(), nullptr};
  holder->SetActive(true);
  EXPECT_EQ(outside->text, "Nível");

  // Counted relative to this moment, so the check after the destruction does not depend on how
  // many other listeners exist.
  size_t listeners = Velmaro::ToolUtil::MessageCenter::ListenerCount("AmendInitLanguageTool");
  lm()->SetLanguage(LanguageType::Ru);
  lm()->SetLanguage(LanguageType::Thai);
  EXPECT_EQ(outside->text, "ด่าน") << "two quick changes: the last language";

  engine::DestroyImmediate(holder);
  EXPECT_EQ(Velmaro::ToolUtil::MessageCenter::ListenerCount("AmendInitLanguageTool"), listeners - 1);
  // The name is still marked, so a localiser that was still listening would overwrite this text at
  // the next change.
  outside->text = "after";
  lm()->SetLanguage(LanguageType::En);
  EXPECT_EQ(outside->text, "after") << "a destroyed localiser no longer re-applies";
}

TEST_F(LanguageToolTest, OnlyTheFirstLocaliserOfARunMakesTheInitialChoice) {
  // Removes the choice stored by the fixture, leaving the region to decide: BR gives Br, which is
  // then stored as 18.
  engine::Prefs::DeleteKey("AmendInitLanguageType");
  services::DeviceLocale::SetRegionOverride("BR");
  Localise(engine::GameObject::Create("First"));
  EXPECT_EQ(lm()->LanguageType(), LanguageType::Br);
  EXPECT_EQ(engine::Prefs::GetInt("AmendInitLanguageType", -1), 18);
  EXPECT_TRUE(LanguageTool::IsLanguageToolBool);

  // A different stored choice shows that the second localiser does not read it: the language stays
  // Br instead of turning to Kr.
  engine::Prefs::SetInt("AmendInitLanguageType", language::ToInt(LanguageType::Kr));
  Localise(engine::GameObject::Create("Second"));
  EXPECT_EQ(lm()->LanguageType(), LanguageType::Br);
}

TEST_F(LanguageToolTest, TemplatesCarryPathAndTargets) {
  engine::Json tmpl = engine::Json::parse(R"({
    "name": "Page",
    "components": [{"type": "Velmaro.ToolUtil.LanguageTool", "Path": "Shop/", "_amendTargets": [{"ref": "Box/Far-Play"}]}],
    "children": [
      {"name": "Icon-logo#", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
      {"name": "Box", "children": [{"name": "Far-Play", "components": [{"type": "Text"}]}]}
    ]})");
  engine::GameObject* stored = engine::ObjectFactory::BuildTemplate(tmpl, "page.json");
  // Path and targets arrive with the copy, so its localiser applies them without the explicit call
  // that a later change of Path needs.
  engine::GameObject* page = engine::Instantiate(stored);
  auto* tool = page->GetComponent<LanguageTool>();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Path, "Shop/");
  ASSERT_EQ(tool->_amendTargets.size(), 1u);
  // The reference has to point at the copy's own Far-Play, not at the one in the stored template.
  EXPECT_EQ(tool->_amendTargets[0].Get(), page->transform()->Find("Box/Far-Play")->gameObject());
  auto* icon = page->transform()->Find("Icon-logo#")->gameObject()->GetComponent<engine::Image>();
  // Icon-logo# is not among the targets, so targets add to the subtree and do not replace it.
  ASSERT_NE(icon->sprite, nullptr);
  EXPECT_EQ(icon->rectTransform()->size(), engine::Vec2(12, 8));
  EXPECT_EQ(page->transform()->Find("Box/Far-Play")->gameObject()->GetComponent<engine::Text>()->text, "Jogar");
}
