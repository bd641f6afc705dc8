/*
 * Checks that a LanguageDropdown keeps an engine Dropdown and the LanguageManager in step, in both
 * directions. An option's index is the language's number, so picking one sets and stores that
 * language, and a language set elsewhere moves the selection. The Dropdown is either on the
 * component's own object or named by a reference in the template.
 */
#include "localisation/LanguageDropdown.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "localisation/LanguageManager.h"
#include "tests/localisation/LocalisationFixture.h"

using Velmaro::ToolUtil::LanguageDropdown;
using Velmaro::ToolUtil::LanguageManager;

class LanguageDropdownTest : public testwb::LocalisationFixture {
 protected:
  // The placeholder option must be gone afterwards: the tests expect exactly 20 options, not 21.
  // _setLanguageBtn is left unset, so the component has to use the Dropdown beside it.
  engine::Dropdown* MakeDropdown() {
    auto* go = engine::GameObject::Create("Language");
    auto* dd = go->AddComponent<engine::Dropdown>();
    dd->AddOptions(std::vector<std::string>{"placeholder"});
    go->AddComponent<LanguageDropdown>();
    return dd;
  }
};

TEST_F(LanguageDropdownTest, OffersEveryLanguageByItsLabelAndShowsTheCurrentOne) {
  // Set before the dropdown exists, so the value 3 can only come from reading the current language
  // at start, not from a change message.
  LanguageManager::Instance()->SetLanguage(LanguageType::JP);
  engine::Dropdown* dd = MakeDropdown();
  ASSERT_EQ(dd->options.size(), 20u);
  const char* expected[] = {"Key", "English", "葡葡萄牙", "日本", "泰国", "俄语", "My", "越南", "Ar", "Tr",
                            "菲律宾", "CN", "德国", "印度尼西亚", "西班牙", "法国", "台灣", "韩国", "巴西", "墨西哥"};
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(dd->options[i].text, expected[i]) << i;
  EXPECT_EQ(dd->value(), 3);
}

TEST_F(LanguageDropdownTest, PickingAnOptionChoosesThatLanguageAndOtherChoicesShowInIt) {
  engine::Dropdown* dd = MakeDropdown();
  EXPECT_EQ(dd->value(), 1);
  dd->SetValue(18);
  EXPECT_EQ(LanguageManager::Instance()->LanguageType(), LanguageType::Br);
  EXPECT_EQ(engine::Prefs::GetInt("AmendInitLanguageType", -1), 18);
  EXPECT_EQ(LanguageManager::Instance()->GetTextByKey("Level"), "Fase");

  LanguageManager::Instance()->SetLanguage(LanguageType::Kr);  // the home page's language button
  EXPECT_EQ(dd->value(), 17);

  // Destroying the object must take its one listener away; otherwise the SetLanguage call below
  // would broadcast to a destroyed component.
  size_t before = Velmaro::ToolUtil::MessageCenter::ListenerCount("AmendInitLanguageTool");
  engine::DestroyImmediate(dd->gameObject());
  EXPECT_EQ(Velmaro::ToolUtil::MessageCenter::ListenerCount("AmendInitLanguageTool"), before - 1);
  LanguageManager::Instance()->SetLanguage(LanguageType::En);
}

TEST_F(LanguageDropdownTest, ADropdownSetInTheTemplateIsUsed) {
  engine::Json tmpl = engine::Json::parse(R"({
    "name": "Settings",
    "components": [{"type": "Velmaro.ToolUtil.LanguageDropdown", "_setLanguageBtn": {"ref": "Box/Picker", "component": "Dropdown"}}],
    "children": [{"name": "Box", "children": [{"name": "Picker", "components": [{"type": "RectTransform"}, {"type": "Dropdown"}]}]}]})");
  // The Dropdown is on a child here, reached by the path in "ref". The test looks it up in the
  // instantiated copy, so the reference has to lead into that copy and not back to the template.
  engine::GameObject* page = engine::Instantiate(engine::ObjectFactory::BuildTemplate(tmpl, "settings.json"));
  auto* dd = page->transform()->Find("Box/Picker")->gameObject()->GetComponent<engine::Dropdown>();
  EXPECT_EQ(dd->options.size(), 20u);
  dd->SetValue(2);
  EXPECT_EQ(LanguageManager::Instance()->LanguageType(), LanguageType::PT);
}
