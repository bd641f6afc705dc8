// Text: a string drawn in its RectTransform with a Font (default: the
// families of Font::Default), fontSize in reference pixels, alignment in the
// box, wrapping or overflowing horizontally, and optional best fit (the
// largest size in [resizeTextMinSize, resizeTextMaxSize] that fits). Thai,
// Arabic (right to left, with numbers kept in order) and CJK shape correctly.
#pragma once

#include <memory>
#include <string>

#include "engine/core/FieldsFwd.h"
#include "engine/render/NamedEnum.h"
#include "engine/render/TextAnchor.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIInterfaces.h"

namespace engine {

class Font;
struct TextLayout;

class Text : public Graphic, public ILayoutElement {
 public:
  enum class HorizontalWrap { Wrap, Overflow };
  enum class VerticalWrap { Truncate, Overflow };

  std::string text;
  std::shared_ptr<Font> font;  // null: the default font
  int fontSize = 32;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
  VerticalWrap verticalOverflow = VerticalWrap::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  float lineSpacing = 1;

  // The size the text takes at its font size (one line unless wrapped to its width).
  float preferredWidth() const;
  float preferredHeight() const;
  // The font size used (best fit applied).
  int EffectiveFontSize() const;
  float preferredLayoutWidth() const override { return preferredWidth(); }
  float preferredLayoutHeight() const override { return preferredHeight(); }

  void DrawGraphic(DrawContext& ctx, const Affine2& toView) const override;
  static void Reflect(Fields<Text>& f);

 private:
  const Font& UsedFont() const;
  int FindBestFitSize(float width, float height, int lo, int hi) const;

  // The last best fit and what it was found for: a text is drawn and measured
  // several times a frame, and each fit is a search over sizes.
  struct BestFit {
    bool valid = false;
    std::string text, fontKey;
    int language = 0;
    float width = 0, height = 0, lineSpacing = 0;
    int lo = 0, hi = 0;
    bool wrap = false;
    int size = 0;
  };
  mutable BestFit _bestFit;
};

}  // namespace engine

GLASSFALL_NAMED_ENUM(engine::Text::HorizontalWrap, "Wrap", "Overflow")
GLASSFALL_NAMED_ENUM(engine::Text::VerticalWrap, "Truncate", "Overflow")
