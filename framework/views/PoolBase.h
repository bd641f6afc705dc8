// PoolBase: base of every object the pool registry hands out. Sole classes
// have one live instance for the whole run; the others are recycled.
#pragma once

#include <any>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"

namespace KQ {

class PoolBase : public engine::Behaviour {
 public:
  bool IsSole = true;     // serialised: a recycled class's template clears it
  bool IsCreate = false;  // true on a live instance, false on a template

  // Called each time a recycled object is handed out.
  virtual void Initialize() {}
  virtual void Set(std::any /*obj*/) {}
  virtual std::any Get() { return {}; }
  // Called when the object is returned to its pool: deactivates it.
  virtual void Des();
  bool GetIsCreate() const { return IsCreate; }

  void Awake() override { IsCreate = true; }

  static void Reflect(engine::Fields<PoolBase>& f);
};

// ViewPage: a screen page, shown and hidden by class through ViewMgr. Every
// page is sole and sits under the layout container given by Layout.
class ViewPage : public PoolBase {
 public:
  int Layout = 0;

  virtual void Init() {}
  virtual void Show();
  virtual void Hide();

  static void Reflect(engine::Fields<ViewPage>& f);
};

}  // namespace KQ
