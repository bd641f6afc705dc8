// ViewMgr: the screen pages by class. Placed in the game scene; its children
// are the layout containers, in order: a page goes under the container given
// by its template's Layout. Pages are created on first use and never destroyed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/views/PoolMgr.h"

namespace KQ {

class ViewMgr : public engine::Behaviour {
 public:
  void Awake() override;
  void OnDestroy() override;

  // The page, created hidden if it did not exist yet.
  template <class T>
  static T* GetViewPage() {
    bool created = false;
    T* page = static_cast<T*>(Page(PoolMgr::ClassName<T>(), created));
    if (created) page->Hide();
    return page;
  }
  // The page, created if needed, then shown.
  template <class T>
  static T* ShowViewPage() {
    bool created = false;
    T* page = static_cast<T*>(Page(PoolMgr::ClassName<T>(), created));
    // A page made just now was never shown, even though it is made active.
    bool wasShown = !created && page->gameObject()->activeInHierarchy();
    page->Show();
    if (!wasShown && page->gameObject()->activeInHierarchy()) ReportShown(PoolMgr::ClassName<T>());
    return page;
  }
  // Hides the page if it exists; never creates it.
  template <class T>
  static void HideViewPage() {
    if (ViewPage* page = Existing(PoolMgr::ClassName<T>())) page->Hide();
  }
  // The page, created if needed, then hidden, then Init().
  template <class T>
  static T* InitViewPage() {
    bool created = false;
    T* page = static_cast<T*>(Page(PoolMgr::ClassName<T>(), created));
    page->Hide();
    page->Init();
    return page;
  }
  template <class T>
  static bool HasViewPage() {
    return Existing(PoolMgr::ClassName<T>()) != nullptr;
  }

  static ViewPage* Existing(const std::string& name);
  // The shown page drawn over all others (the last shown one of the last
  // layout container that has one), or null when no page is shown.
  static ViewPage* TopPage();
  // Reports "page CLASS" on the session log.
  static void ReportShown(const std::string& name);
  static ViewPage* Page(const std::string& name, bool& created);
  // Forgets every page (a new engine, tests).
  static void Reset();

 private:
  static std::vector<engine::Handle<engine::Transform>>& AllView();
  static std::map<std::string, engine::Handle<ViewPage>>& _allView();
  inline static std::string _viewPageName;
};

}  // namespace KQ
