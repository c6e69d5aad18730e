// The dropdown: its open list is one extra child, choosing an option, listeners.
#include "platform/ui/dropdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/headless_app.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"

using namespace lb;

namespace {
// The dropdown is built in a scene with three options, so valid values run from 0 to 2. Every
// notified value is appended to a list, which lets tests check the order and number of
// notifications.
class DropdownTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.registerScene("d", [this](Scene&) {
            Canvas* c = ui::makeCanvas("Canvas");
            dd = ui::makeDropdown(&c->gameObject(), "language", {"Deutsch", "English", "日本語"},
                                  {400, 80}, {0, 200});
        });
        ASSERT_TRUE(app.loadScene("d"));
        app.stepFrames(1);
        // The listener is added after the first frame, so whatever setting up the dropdown does is
        // not recorded.
        dd->onValueChanged.add([this](int v) { changes.push_back(v); });
    }
    // The child count is used to tell whether the open list exists, since opening adds it as a
    // child of the dropdown.
    int children() const { return dd->gameObject().childCount(); }
    HeadlessApp app;
    Dropdown* dd = nullptr;
    std::vector<int> changes;
};
}  // namespace

TEST_F(DropdownTest, OpenListIsAFourthChildAndGoesAgainWhenAnOptionIsChosen) {
    EXPECT_LT(children(), 4);
    EXPECT_EQ(app.text("language"), "Deutsch");
    ASSERT_TRUE(app.tap("language"));
    EXPECT_TRUE(dd->isExpanded());
    EXPECT_GE(children(), 4);
    // The entries of the open list are named by index and option text, so this name exists only
    // while the list is open.
    ASSERT_TRUE(app.tap("Item 2: 日本語"));
    EXPECT_EQ(dd->value(), 2);
    EXPECT_EQ(changes, (std::vector<int>{2}));
    EXPECT_FALSE(dd->isExpanded());
    EXPECT_LT(children(), 4) << "the list is gone by the end of the frame that chose";
    EXPECT_EQ(dd->captionText->text(), "日本語");
}

TEST_F(DropdownTest, TapBesideTheListClosesItWithoutAChange) {
    app.tap("language");
    ASSERT_TRUE(dd->isExpanded());
    // The point is near the lower left corner of the screen, far from the dropdown and its list in
    // the middle.
    app.tapAt(50, 1000);
    EXPECT_FALSE(dd->isExpanded());
    EXPECT_LT(children(), 4);
    EXPECT_TRUE(changes.empty());
}

TEST_F(DropdownTest, ValueChangesNotifyOnlyWhenAskedAndListenersCanBeRemoved) {
    dd->setValueWithoutNotify(1);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(dd->captionText->text(), "English");
    dd->setValue(1);
    EXPECT_TRUE(changes.empty()) << "the same value again is no change";
    // 7 becomes 2, the last index. That differs from the current 1, so listeners are told, and
    // they receive the clamped value.
    dd->setValue(7);
    EXPECT_EQ(dd->value(), 2) << "clamped to the options";
    // Adding 100 shows which listener was called. Setting 0 records 0 and then 100, in the order
    // the listeners were added; after the removal, setting 1 records only 1.
    const int id = dd->onValueChanged.add([this](int v) { changes.push_back(100 + v); });
    dd->setValue(0);
    dd->onValueChanged.remove(id);
    dd->setValue(1);
    EXPECT_EQ(changes, (std::vector<int>{2, 0, 100, 1}));
}

TEST_F(DropdownTest, DeactivatingTheDropdownClosesItsList) {
    app.tap("language");
    ASSERT_TRUE(dd->isExpanded());
    // Activating the dropdown again must not bring the list back, so the checks come after it.
    dd->gameObject().setActive(false);
    app.stepFrames(1);
    dd->gameObject().setActive(true);
    EXPECT_FALSE(dd->isExpanded());
    EXPECT_LT(children(), 4);
}

TEST_F(DropdownTest, TheOpenListIsAsTallAsItsOptionsUpToTheHeightSetLast) {
    // Returns -1 when the list is absent or has no rectangle, a height no open list has, so the
    // comparison fails instead of a null pointer being read.
    const auto listHeight = [this] {
        GameObject* list = dd->gameObject().findChild("Dropdown List");
        return list && list->transform().rectData() ? list->transform().rectData()->sizeDelta.y
                                                    : -1.0f;
    };
    // The height of an item is read when the list opens, so it is set before the tap.
    dd->itemHeight = 70.0f;
    app.tap("language");
    EXPECT_FLOAT_EQ(listHeight(), 3 * 70.0f) << "three options, shorter than the most";
    app.tapAt(50, 1000);
    app.stepFrames(1);
    // Set after the dropdown was made, as a scene does for a long list of languages.
    std::vector<Dropdown::OptionData> many(12);
    for (size_t i = 0; i < many.size(); ++i) many[i].text = "language " + std::to_string(i);
    dd->setOptions(std::move(many));
    // Twelve items of 70 would need 840, so the limit of 520 decides.
    dd->listHeight = 520.0f;
    app.tap("language");
    EXPECT_FLOAT_EQ(listHeight(), 520.0f);
}
