#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

using namespace engine;

namespace {

class ObjectNameTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(pattern, 0); }
    ManualClock clock;
    Runtime rt{&clock};
    const int pattern = ObjectName::RegisterPattern("Cell ({0}, {1}, {2})");
};

TEST_F(ObjectNameTest, PatternsAreCheckedAndKnownOnce) {
    EXPECT_EQ(ObjectName::RegisterPattern("Cell ({0}, {1}, {2})"), pattern);
    for (const char* bad : {"no numbers", "{1} first", "{0}{1} touching", "a1{0} after a digit", "{0}2 before one",
                            "{0} {1} {2} {3} four", "open {0", "stray } {0}"})
        EXPECT_EQ(ObjectName::RegisterPattern(bad), 0) << bad;
}

// Every spelling reads back exactly as given; the plain ones of the pattern are kept as numbers.
TEST_F(ObjectNameTest, NamesReadBackAsGivenWhicheverFormTheyTake) {
    struct Case {
        std::string text;
        bool patterned;
    };
    const std::vector<Case> cases = {
        {"Cell (3, 0, 12)", true},          {"Cell (0, 0, 0)", true},
        {"Cell (65535, 65535, 65535)", true}, {"Cell (65536, 0, 0)", false},  // past 16 bits
        {"Cell (03, 0, 0)", false},         {"Cell (-1, 0, 0)", false},       // leading zero, sign
        {"Cell (1, 2)", false},             {"Cell (1, 2, 3) ", false},       // short, trailing blank
        {"Cell (1,2,3)", false},            {"", false},
        {"abc", false},                     {"sixsix", false},
        {"seven77", false},                 {std::string(300, 'x'), false},
    };
    for (const Case& c : cases) {
        ObjectName n(c.text);
        EXPECT_EQ(n.patterned(), c.patterned) << c.text;
        EXPECT_EQ(n, c.text);
        EXPECT_EQ(n.str(), c.text);
        EXPECT_EQ(n.size(), c.text.size());
        EXPECT_EQ(std::string(n.c_str()), c.text);
        EXPECT_FALSE(n == c.text + "1") << c.text;
        ObjectName copy(n);
        EXPECT_EQ(copy, n);
        EXPECT_EQ(copy.view(), c.text);
    }
    EXPECT_FALSE(ObjectName("Cell (1, 2, 3)") == ObjectName("Cell (1, 2, 4)"));
    EXPECT_TRUE(ObjectName("Cell (1, 2, 3)") == ObjectName("Cell (1, 2, 3)"));
}

TEST_F(ObjectNameTest, AViewLastsUntilTheNameChanges) {
    ObjectName n("Cell (7, 8, 9)");
    const std::string_view v = n.view();
    ObjectName::Buffer scratch;
    EXPECT_EQ(ObjectName("Cell (1, 1, 1)").Text(scratch), "Cell (1, 1, 1)");  // other names written meanwhile
    EXPECT_EQ(v, "Cell (7, 8, 9)");
    n = n.view().substr(0, 4);  // a part of its own kept text
    EXPECT_EQ(n, "Cell");
    n = "Cell (4, 5, 6)";
    EXPECT_EQ(n.view(), "Cell (4, 5, 6)");
}

// Lookups by name among many children (the parent's index) find a child whether its name is kept
// as numbers or as text, and follow renames between the two forms.
TEST_F(ObjectNameTest, FindAmongManyChildrenFollowsBothForms) {
    auto* root = GameObject::Create("root");
    std::vector<GameObject*> cells;
    for (int i = 0; i < 300; ++i)
        cells.push_back(GameObject::Create("Cell (" + std::to_string(i) + ", 1, 2)", &root->transform()));
    auto* text = GameObject::Create("Cell (007, 1, 2)", &root->transform());
    EXPECT_TRUE(cells[5]->name().patterned());
    EXPECT_FALSE(text->name().patterned());
    for (int i : {0, 7, 299})
        EXPECT_EQ(root->transform().FindChild("Cell (" + std::to_string(i) + ", 1, 2)"), &cells[size_t(i)]->transform());
    EXPECT_EQ(root->transform().FindChild("Cell (007, 1, 2)"), &text->transform());
    EXPECT_EQ(root->transform().FindChild("Cell (300, 1, 2)"), nullptr);
    EXPECT_EQ(GameObject::Find("Cell (42, 1, 2)"), cells[42]);
    EXPECT_EQ(GameObject::Find("root/Cell (43, 1, 2)"), cells[43]);

    cells[7]->SetName("seven");  // numbers to text
    EXPECT_EQ(root->transform().FindChild("Cell (7, 1, 2)"), nullptr);
    EXPECT_EQ(root->transform().FindChild("seven"), &cells[7]->transform());
    text->SetName("Cell (7, 1, 2)");  // text to numbers, taking the name the other gave up
    EXPECT_TRUE(text->name().patterned());
    EXPECT_EQ(root->transform().FindChild("Cell (7, 1, 2)"), &text->transform());
    EXPECT_EQ(root->transform().FindChild("Cell (007, 1, 2)"), nullptr);
    cells[8]->SetName("Cell (7, 1, 2)");  // two children of one name: the first in sibling order
    EXPECT_EQ(root->transform().FindChild("Cell (7, 1, 2)"), &cells[8]->transform());
    DestroyImmediate(cells[8]);
    EXPECT_EQ(root->transform().FindChild("Cell (7, 1, 2)"), &text->transform());
}

}  // namespace
