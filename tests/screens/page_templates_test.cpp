// The page templates under Prefabs/Pages: each loads, carries its page class
// with its layout container, names its captions by keys of the text table,
// and never marks a text that code writes (a language change would overwrite it).
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Serialization.h"
#include "engine/core/TypeRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "framework/views/PoolMgr.h"
#include "localisation/LanguageManager.h"
#include "localisation/LanguageTool.h"
#include "localisation/LocaliserName.h"
#include "tests/support/EngineFixture.h"

namespace {

// Works on the bare templates, with no page shown: kPages names each template and its expected
// layout, and every test loops over that table, so a page added there gets all the checks. Walk
// takes a check through a template's whole object tree. The two text tests look from opposite
// sides, one from the fields that refer to a Text, the other from object names that parse as
// captions.
struct PageCase {
  const char* cls;
  int layout;
};
// Layout0: pages behind; Layout1: in-level pages; Layout2: result pages and pop-ups.
const PageCase kPages[] = {{"TY_StartPanel", 0},  {"TY_SelectWorldPanel", 0}, {"TY_LevelText", 1},
                           {"TY_BallsDisplay", 1}, {"TY_PauseReplay", 1},     {"TY_WinPanel", 2},
                           {"TY_FailPanel", 2},    {"TY_PausePanel", 2},      {"TY_StorePanel", 2}};

// Visits the parent before its children and does not look at the active state. An ASSERT inside fn
// leaves only that one call, so the walk goes on with the next object.
void Walk(engine::GameObject* go, const std::function<void(engine::GameObject*)>& fn) {
  fn(go);
  for (engine::Transform* c : go->transform()->children()) Walk(c->gameObject(), fn);
}

class PageTemplatesTest : public testsupport::EngineFixture {
 protected:
  // The pool registry is static and outlasts a test, so it is emptied both before and after each
  // one.
  PageTemplatesTest() { KQ::PoolMgr::Reset(); }
  ~PageTemplatesTest() override { KQ::PoolMgr::Reset(); }
  static engine::GameObject* Load(const std::string& cls) {
    return engine::Resources::LoadTemplate("Prefabs/Pages/" + cls);
  }
};

TEST_F(PageTemplatesTest, EachPageHasATemplateWithItsClassAndLayout) {
  for (const PageCase& c : kPages) {
    SCOPED_TRACE(c.cls);
    engine::GameObject* root = Load(c.cls);
    ASSERT_NE(root, nullptr);
    const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find(c.cls);
    // Must hold before the loop below: a null type would compare equal to a component that has no
    // type information.
    ASSERT_NE(type, nullptr);
    KQ::ViewPage* page = nullptr;
    for (auto& comp : root->components())
      if (comp->Type() == type) page = dynamic_cast<KQ::ViewPage*>(comp.get());
    // One check covers two failures: no component of exactly this class, or a class that is not a
    // ViewPage, for which the cast gives null.
    ASSERT_NE(page, nullptr) << "the root carries no " << c.cls;
    EXPECT_EQ(page->Layout, c.layout);
    EXPECT_TRUE(page->IsSole);
  }
}

TEST_F(PageTemplatesTest, TheRegistryFindsEveryPage) {
  KQ::PoolMgr::ReadPoolPre();
  for (const PageCase& c : kPages) {
    EXPECT_TRUE(KQ::PoolMgr::HasTemplate(c.cls)) << c.cls;
    EXPECT_EQ(KQ::PoolMgr::GetViewLayout(c.cls), c.layout) << c.cls;
  }
}

TEST_F(PageTemplatesTest, TextsThatCodeWritesAreNotMarkedForTheLocaliser) {
  int checked = 0;
  for (const PageCase& c : kPages) {
    engine::GameObject* root = Load(c.cls);
    ASSERT_NE(root, nullptr) << c.cls;
    Walk(root, [&](engine::GameObject* go) {
      for (auto& comp : go->components()) {
        const engine::TypeInfo* type = comp->Type();
        if (!type) continue;
        for (const engine::FieldInfo* field : type->AllFields()) {
          // References are written as {"ref": path, "component": class}: the texts are those of class Text.
          engine::SaveContext ctx{root};
          engine::Json refs = field->write(*comp, ctx);
          // A single value is wrapped so that one loop serves lists and single fields alike; plain
          // values then drop out as non-objects.
          if (!refs.is_array()) refs = engine::Json::array({refs});
          for (const auto& r : refs) {
            if (!r.is_object() || !r.contains("component") || r["component"] != "Text") continue;
            std::string path = r["ref"].get<std::string>();
            // Paths are relative to the template's root, and an empty one means the root itself.
            engine::Transform* t = path.empty() ? root->transform() : root->transform()->Find(path);
            ASSERT_NE(t, nullptr) << c.cls << ": " << path;
            EXPECT_EQ(t->gameObject()->name.find('-'), std::string::npos)
                << c.cls << "." << field->name << " -> " << path << " is written by code";
            ++checked;
          }
        }
      }
    });
  }
  // Guards against an empty pass: if references were written in another form, all would be skipped
  // and nothing checked. It counts references, so a text held by two fields counts twice.
  EXPECT_GT(checked, 20);  // the counters, coins, level captions and grid texts were found
}

TEST_F(PageTemplatesTest, EveryCaptionIsAKeyOfTheTextTable) {
  auto* lm = Velmaro::ToolUtil::LanguageManager::Instance();
  ASSERT_FALSE(lm->DicLanguageManager.empty());
  for (const PageCase& c : kPages) {
    engine::GameObject* root = Load(c.cls);
    ASSERT_NE(root, nullptr) << c.cls;
    bool captions = false;
    Walk(root, [&](engine::GameObject* go) {
      auto mark = Velmaro::ToolUtil::LocaliserName::Parse(go->name);
      if (!mark || !go->GetComponent<engine::Text>()) return;
      captions = true;
      auto row = lm->DicLanguageManager.find(mark->textKey);
      ASSERT_NE(row, lm->DicLanguageManager.end()) << c.cls << ": " << go->name << " names no key of the table";
      // A caption that carries a value needs a '*' in its text; only the English text is checked
      // for it.
      if (mark->textValue) {
        const std::string& en = row->second.Items.at(static_cast<size_t>(LanguageType::En));
        EXPECT_NE(en.find('*'), std::string::npos) << go->name << ": the text has no place for the value";
      }
    });
    // Only pages where a caption was found need the localiser, and it must sit on the root.
    if (captions) {
      EXPECT_NE(root->GetComponent<Velmaro::ToolUtil::LanguageTool>(), nullptr) << c.cls << " has captions but no localiser";
    }
  }
}

}  // namespace
