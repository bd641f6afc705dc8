// Deep copies: nothing shared with the original, sharing and cycles kept,
// and a loud failure instead of a partial copy.
#include "framework/tools/DeepCopy.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Record.h"
#include "framework/audio/LocalMusicInfo.h"

namespace {

using Velmaro::ToolUtil::DeepCopy;
using Velmaro::ToolUtil::DeepCopyError;

// Children and Next own what they point to while Parent does not, so a plain tree frees itself
// when its root goes, but a loop of Next links has to be opened by hand.
struct Node {
  std::string Name;
  std::vector<std::shared_ptr<Node>> Children;
  std::weak_ptr<Node> Parent;
  std::shared_ptr<Node> Next;  // may close a cycle
  // The calls are chained, so whatever visitor is passed in must return something that takes a
  // name and a member pointer again.
  template <class F>
  static void Describe(F& f) {
    f("Name", &Node::Name)("Children", &Node::Children)("Parent", &Node::Parent)("Next", &Node::Next);
  }
};

// The virtual destructor lets a derived object be deleted through a Shape pointer, and it makes
// the class polymorphic, so the real type of the object can be asked for at run time.
struct Shape {
  virtual ~Shape() = default;
  int Sides = 0;
  template <class F>
  static void Describe(F& f) {
    f("Sides", &Shape::Sides);
  }
};
// It inherits Shape's Describe and adds no field of its own, so a refusal to copy it comes from
// its type alone and not from data that would be lost.
struct Square : Shape {};

// Shapes are held by their base class in both ways of owning: shared in a map, and unique inside
// an optional.
struct Drawing {
  std::map<std::string, std::shared_ptr<Shape>> Shapes;
  std::optional<std::unique_ptr<Shape>> Spare;
  template <class F>
  static void Describe(F& f) {
    f("Shapes", &Drawing::Shapes)("Spare", &Drawing::Spare);
  }
};

std::shared_ptr<Node> Tree() {
  auto root = std::make_shared<Node>();
  root->Name = "root";
  for (const char* name : {"left", "right"}) {
    auto child = std::make_shared<Node>();
    child->Name = name;
    // A weak link: the children do not keep the root alive, so the caller must hold the returned
    // pointer for as long as Parent is to be followed.
    child->Parent = root;
    root->Children.push_back(child);
  }
  return root;
}

TEST(DeepCopyTest, ValuesAndStoredRecordsAreCopiedAsTheyAre) {
  EXPECT_EQ(DeepCopy(42), 42);
  EXPECT_EQ(DeepCopy(std::string("text")), "text");
  framework::LocalMusicInfo music;
  // Differs from the default of 1, so a copy that came back freshly made instead of filled would
  // be noticed.
  music.BGValue = 0.25f;
  EXPECT_EQ(DeepCopy(music), music);
  std::map<std::string, std::vector<int>> lists{{"a", {1, 2}}};
  EXPECT_EQ(DeepCopy(lists), lists);
}

TEST(DeepCopyTest, ACopiedTreeSharesNothingAndItsBackReferencesPointIntoTheCopy) {
  std::shared_ptr<Node> root = Tree();
  std::shared_ptr<Node> copy = DeepCopy(root);
  ASSERT_NE(copy, root);
  ASSERT_EQ(copy->Children.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NE(copy->Children[i], root->Children[i]);
    EXPECT_EQ(copy->Children[i]->Name, root->Children[i]->Name);
    EXPECT_EQ(copy->Children[i]->Parent.lock(), copy);
  }
  copy->Children[0]->Name = "changed";
  EXPECT_EQ(root->Children[0]->Name, "left");
}

TEST(DeepCopyTest, SharedPartsStaySharedAndACycleIsCopiedAsACycle) {
  std::shared_ptr<Node> root = Tree();
  root->Children[0]->Next = root->Children[1];
  root->Children[1]->Next = root->Children[0];  // a cycle: a walk without memory would never end
  std::shared_ptr<Node> copy = DeepCopy(root);
  const auto& left = copy->Children[0];
  const auto& right = copy->Children[1];
  // Each child is reached twice, through Children and through Next. Comparing pointers shows that
  // both paths lead to one copied node and not to two equal ones.
  EXPECT_EQ(left->Next, right);
  EXPECT_EQ(right->Next, left);
  EXPECT_NE(left->Next, root->Children[1]);
  // Break both cycles so that the nodes are freed.
  root->Children[0]->Next.reset();
  // One link is enough to open a loop of two. left refers into copy->Children, so this changes the
  // copied node itself.
  left->Next.reset();
}

TEST(DeepCopyTest, AWeakReferenceOutsideTheCopyIsNothingInIt) {
  std::shared_ptr<Node> root = Tree();
  // The copy starts below the root, and the only way up is the weak Parent, so the root gets no
  // copy that Parent could point to.
  std::shared_ptr<Node> child = DeepCopy(root->Children[0]);
  EXPECT_TRUE(child->Parent.expired());
  EXPECT_FALSE(root->Children[0]->Parent.expired());
}

TEST(DeepCopyTest, AnObjectHeldAsItsBaseClassFailsLoudlyNamingTheField) {
  Drawing drawing;
  drawing.Shapes["plain"] = std::make_shared<Shape>();
  drawing.Shapes["plain"]->Sides = 3;
  Drawing copy = DeepCopy(drawing);
  EXPECT_EQ(copy.Shapes.at("plain")->Sides, 3);
  EXPECT_NE(copy.Shapes.at("plain"), drawing.Shapes.at("plain"));

  drawing.Shapes["box"] = std::make_shared<Square>();
  try {
    DeepCopy(drawing);
    FAIL() << "a partial copy was returned";
  } catch (const DeepCopyError& e) {
    // The message gives the field with the map key in brackets, so the failing element can be
    // found among its siblings.
    EXPECT_NE(std::string(e.what()).find("Shapes[box]"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Square"), std::string::npos) << e.what();
  }
  // With the box gone only Spare can cause the next failure, which covers the unique pointer
  // separately.
  drawing.Shapes.erase("box");
  drawing.Spare = std::make_unique<Square>();
  EXPECT_THROW(DeepCopy(drawing), DeepCopyError);
}

TEST(DeepCopyTest, UniqueObjectsAreCopiedToo) {
  Drawing drawing;
  drawing.Spare = std::make_unique<Shape>();
  (*drawing.Spare)->Sides = 5;
  Drawing copy = DeepCopy(drawing);
  ASSERT_TRUE(copy.Spare.has_value());
  EXPECT_NE(copy.Spare->get(), drawing.Spare->get());
  EXPECT_EQ((*copy.Spare)->Sides, 5);
}

}  // namespace
