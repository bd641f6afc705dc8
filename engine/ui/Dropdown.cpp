/*
 * Keeps a chosen index into a list of options, mirrors it in a caption, and builds a temporary
 * pop-up of rows to change it. A click on the control runs Show, which puts a full-canvas blocker
 * and then the list under the root canvas; a click on a row closes both through Hide and stores
 * the row's index through SetValue. The handles _list and _blocker hold the open state, so Hide
 * clears them together. Rows copy the option texts when the list opens, so later edits appear at
 * the next Show.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIEventFields.h"

namespace engine {

template <>
struct FieldTraits<Dropdown::OptionData> {
  static std::string Name() { return "OptionData"; }
  static void Read(Dropdown::OptionData& v, const Json& j, LoadContext& ctx) {
    // The short form sets the text alone and leaves image as it was.
    if (j.is_string()) {
      v.text = j.get<std::string>();
      return;
    }
    if (!j.is_object()) ctx.Fail("expected an option: \"text\" or {\"text\": ..., \"image\": ...}");
    for (auto& [key, value] : j.items()) {
      if (key == "text") FieldTraits<std::string>::Read(v.text, value, ctx);
      else if (key == "image") FieldTraits<std::shared_ptr<Sprite>>::Read(v.image, value, ctx);
      else ctx.Fail("unknown member '" + key + "' of an option (expected text, image)");
    }
  }
  // Writes the object form even for an option with text only.
  static Json Write(const Dropdown::OptionData& v, SaveContext& ctx) {
    Json j;
    j["text"] = v.text;
    if (v.image) j["image"] = FieldTraits<std::shared_ptr<Sprite>>::Write(v.image, ctx);
    return j;
  }
  // The copy shares its sprite with the source, since image is a shared_ptr.
  static void Copy(const Dropdown::OptionData& s, Dropdown::OptionData& d, CloneContext&) { d = s; }
};

namespace {

RectTransform* AddRect(GameObject* go) {
  auto* rt = go->GetComponent<RectTransform>();
  return rt ? rt : go->AddComponent<RectTransform>();
}

// The first object named `name` below t, depth first.
Transform* FindNamed(Transform* t, const std::string& name) {
  for (Transform* c : t->children()) {
    if (c->gameObject()->name == name) return c;
    if (Transform* d = FindNamed(c, name)) return d;
  }
  return nullptr;
}

// The first Text below (and including) go.
Text* FirstText(GameObject* go) { return go->GetComponentInChildren<Text>(true); }

}  // namespace

void Dropdown::Start() { RefreshShownValue(); }

// The list and blocker hang under the root canvas, not under this object, so without Hide they
// would stay on screen.
void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
}

void Dropdown::SetValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

// Stores the index before the event fires, so a listener that reads value() gets the new one. With
// three options, 7 becomes 2 and -1 becomes 0; with none, 0 is used without std::clamp, whose
// upper bound would be below its lower one.
void Dropdown::Set(int v, bool notify) {
  int n = static_cast<int>(options.size());
  v = n == 0 ? 0 : std::clamp(v, 0, n - 1);
  bool changed = v != _value;
  _value = v;
  RefreshShownValue();
  if (changed && notify) onValueChanged.Invoke(_value);
}

void Dropdown::RefreshShownValue() {
  // options is public and may have shrunk since _value was set, so the index is checked again; out
  // of range gives an empty caption.
  const OptionData* o = _value >= 0 && _value < static_cast<int>(options.size()) ? &options[static_cast<size_t>(_value)] : nullptr;
  if (Text* t = captionText.Get()) t->text = o ? o->text : "";
  if (Image* img = captionImage.Get()) {
    img->sprite = o ? o->image : nullptr;
    // An Image without a sprite would draw a plain coloured rectangle, so it is switched off.
    img->SetEnabled(img->sprite != nullptr);
  }
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options.push_back({t, nullptr});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

// Goes back to index 0 without calling onValueChanged.
void Dropdown::ClearOptions() {
  options.clear();
  _value = 0;
  RefreshShownValue();
}

void Dropdown::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  if (IsExpanded()) Hide();
  else Show();
}

void Dropdown::Show() {
  if (IsExpanded() || !isActiveAndEnabled()) return;
  auto* rt = gameObject()->GetComponent<RectTransform>();
  Canvas* canvas = rt ? rt->rootCanvas() : nullptr;
  if (!canvas) return;
  // Layout must be current before the corners and rectangles are read below.
  Canvas::ForceUpdateCanvases();
  Transform* top = canvas->transform();
  // A press anywhere beside the list closes it.
  GameObject* blocker = GameObject::Create("Blocker", top);
  AddRect(blocker)->StretchToParent();
  // Alpha 0 makes the Image draw nothing, while its HitTest still answers for the whole rectangle.
  // The blocker is made before the list, so that the list lies above it.
  blocker->AddComponent<Image>()->color = {0, 0, 0, 0};
  blocker->AddComponent<Button>()->onClick.AddListener([h = Handle<Dropdown>(this)] {
    if (h) h->Hide();
  });
  _blocker = blocker;
  GameObject* list = templateRect ? BuildFromTemplate(top) : BuildPlainList(top);
  _list = list;
  // Under the control, as wide as it, in canvas coordinates.
  Vec3 corners[4];
  rt->GetWorldCorners(corners);
  auto* lrt = AddRect(list);
  Vec2 bottomLeft = canvas->transform()->InverseTransformPoint(corners[0]).xy();
  float width = Vec2::Distance(corners[0].xy(), corners[3].xy());
  Rect canvasRect = canvas->gameObject()->GetComponent<RectTransform>()->rect();
  // With both anchors on one point, sizeDelta is the list's real size, and anchoredPosition places
  // its top left corner.
  lrt->anchorMin = lrt->anchorMax = {0.5f, 0.5f};
  lrt->pivot = {0, 1};
  lrt->sizeDelta.x = width;
  // Kept on screen: opens upwards when there is no room below.
  float y = bottomLeft.y;
  // Slides the list up until its bottom rests on the canvas edge, with its top capped at the
  // canvas top. On a canvas from y -300 to 300, a list 120 high starting at -250 would end at
  // -370, so its top moves to -180.
  if (y - lrt->sizeDelta.y < canvasRect.y) y = std::min(canvasRect.y + lrt->sizeDelta.y, canvasRect.y + canvasRect.height);
  lrt->anchoredPosition = {bottomLeft.x, y};
  Canvas::ForceUpdateCanvases();
}

GameObject* Dropdown::BuildPlainList(Transform* parent) {
  auto* rt = gameObject()->GetComponent<RectTransform>();
  float itemH = std::max(rt->rect().height, 30.0f);
  // Without a caption to copy from, the font is half the row height: 15 for a row of 30.
  int fontSize = captionText ? captionText->fontSize : static_cast<int>(itemH * 0.5f);
  GameObject* list = GameObject::Create("Dropdown List", parent);
  auto* lrt = AddRect(list);
  lrt->sizeDelta = {rt->rect().width, itemH * static_cast<float>(options.size())};
  list->AddComponent<Image>()->color = {0.97f, 0.97f, 0.97f, 1};
  for (size_t i = 0; i < options.size(); ++i) {
    GameObject* item = GameObject::Create("Item " + std::to_string(i) + ": " + options[i].text, list->transform());
    AddRect(item)->PlaceFromTopLeft(0, itemH * static_cast<float>(i), rt->rect().width, itemH);
    auto* bg = item->AddComponent<Image>();
    bg->color = static_cast<int>(i) == _value ? Color{0.80f, 0.88f, 1, 1} : Color{0.97f, 0.97f, 0.97f, 1};
    int index = static_cast<int>(i);
    item->AddComponent<Button>()->onClick.AddListener([h = Handle<Dropdown>(this), index] {
      if (!h) return;
      // Closes first, so a listener of onValueChanged finds the dropdown closed and may open it
      // again.
      h->Hide();
      h->SetValue(index);
    });
    GameObject* label = GameObject::Create("Item Label", item->transform());
    auto* labelRt = AddRect(label);
    labelRt->StretchToParent();
    // On a stretched rectangle sizeDelta is added to the parent's size: a row 160 wide gets a
    // label 140 wide.
    labelRt->sizeDelta = {-20, 0};
    auto* t = label->AddComponent<Text>();
    t->text = options[i].text;
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleLeft;
    t->color = {0.15f, 0.15f, 0.2f, 1};
    t->raycastTarget = false;
    if (captionText) t->font = captionText->font;
  }
  return list;
}

// Clones the template and repeats its item once per option; a template without an object named
// "Item" is shown as it is.
GameObject* Dropdown::BuildFromTemplate(Transform* parent) {
  GameObject* list = Instantiate(templateRect->gameObject(), parent);
  list->name = "Dropdown List";
  list->SetActive(true);
  Transform* itemT = FindNamed(list->transform(), "Item");
  if (!itemT) return list;
  GameObject* proto = itemT->gameObject();
  auto* protoRt = AddRect(proto);
  float itemH = std::max(protoRt->rect().height, 1.0f);
  for (size_t i = 0; i < options.size(); ++i) {
    GameObject* item = Instantiate(proto, itemT->parent());
    item->name = "Item " + std::to_string(i) + ": " + options[i].text;
    item->SetActive(true);
    auto* irt = AddRect(item);
    // Rows stack downwards from the prototype's own place: with height 30 and a start at -5, the
    // third row lands at -65.
    irt->anchoredPosition.y = protoRt->anchoredPosition.y - itemH * static_cast<float>(i);
    if (Text* t = FirstText(item)) t->text = options[i].text;
    int index = static_cast<int>(i);
    auto pick = [h = Handle<Dropdown>(this), index] {
      if (!h) return;
      h->Hide();
      h->SetValue(index);
    };
    if (auto* tg = item->GetComponent<Toggle>()) {
      // Set before the listener is added, and silently, so marking the current choice does not
      // count as a pick.
      tg->SetIsOnWithoutNotify(index == _value);
      tg->onValueChanged.AddListener([pick](bool) { pick(); });
    } else if (auto* b = item->GetComponent<Button>()) {
      b->onClick.AddListener(pick);
    } else {
      item->AddComponent<Button>()->onClick.AddListener(pick);
    }
  }
  // Left active, the prototype would share the first row's place.
  proto->SetActive(false);
  // The list's height grows with the options below the first item.
  auto* lrt = AddRect(list);
  // The template already has room for one item: four options of height 30 add 90.
  lrt->sizeDelta.y += itemH * static_cast<float>(std::max<int>(0, static_cast<int>(options.size()) - 1));
  return list;
}

// Does nothing when closed. Resetting the handles makes IsExpanded false at once.
void Dropdown::Hide() {
  if (GameObject* l = _list.Get()) Destroy(l);
  if (GameObject* b = _blocker.Get()) Destroy(b);
  _list.Reset();
  _blocker.Reset();
}

void Dropdown::Reflect(Fields<Dropdown>& f) {
  f("options", &Dropdown::options)("value", &Dropdown::_value)("captionText", &Dropdown::captionText)(
      "captionImage", &Dropdown::captionImage)("template", &Dropdown::templateRect)(
      "onValueChanged", &Dropdown::onValueChanged);
}
GLASSFALL_COMPONENT(Dropdown)

}  // namespace engine
