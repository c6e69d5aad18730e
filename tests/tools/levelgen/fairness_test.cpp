// Fairness checks on small hand-made levels: each fixture breaks one rule.
#include <gtest/gtest.h>

#include <functional>

#include "content.h"
#include "fairness.h"
#include "level_file.h"
#include "planner.h"
#include "render.h"

namespace levelgen {
namespace {

// Builds tiny levels from solid 100-pixel squares, runs the fairness checks over them and compares
// the complete list of problem texts. Fixture supplies the pictures, names and one theme;
// LevelBuilder places items and decoys on it by chained calls, and its check() runs the checks
// that look at a single level. The fault cases are parameters of one test, each a function from a
// fixture to problems. The tests at the end call the checks on decoy supply, small areas and level
// order directly, with data made by hand.
Image square(int size, uint8_t r, uint8_t g, uint8_t b) {
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* p = img.at(x, y);
            p[0] = r;
            p[1] = g;
            p[2] = b;
            // Every pixel is solid, so the share of an upright square that stays visible can be
            // worked out from its covered columns: 30 of 100 covered leaves 70%.
            p[3] = 255;
        }
    return img;
}

// Ends each name with its language code, so names with different bases differ in every language,
// and a problem text shows which language matched.
Names namesOf(const std::string& base) {
    Names n;
    for (size_t l = 0; l < n.size(); ++l) n[l] = base + " " + kLanguages[l];
    return n;
}

// Square "emoji": a heart and a look-alike heart, a ball, a cup that shares the ball's Japanese
// name, and a star that flies; one theme with a shelf whose top is at y 540 and a ground.
struct Fixture {
    Content content;
    // Indexes into content.emoji as addEmoji returns them; LevelBuilder looks up sprites and names
    // with them.
    int heart, yellowHeart, ball, cup, star;
    Fixture() {
        Problems p;
        // The group name hearts comes back in brackets at the end of the look-alike problems.
        content.lookAlikes.parse("hearts: \xE2\x9D\xA4 \xF0\x9F\x92\x9B\n", "lookalikes.txt", p);
        content.themes = parseThemes("theme room\nplace x\nitems a b c d e f g h i j k l\n"
                                     "shelf 0.2 0.8 0.49 0.04 #ffffff\nground 0 0.7 1 1\nend\n",
                                     "themes.txt", p);
        content.poses["\xE2\xAD\x90"] = Pose::Fly;
        heart = content.addEmoji("\xE2\x9D\xA4", namesOf("heart"), square(100, 220, 30, 30));
        yellowHeart = content.addEmoji("\xF0\x9F\x92\x9B", namesOf("yellow heart"),
                                       square(100, 240, 220, 30));
        ball = content.addEmoji("\xE2\x9A\xBD", namesOf("ball"), square(100, 250, 250, 250));
        Names cupNames = namesOf("cup");
        // Index 5 has to be the place of ja in kLanguages, because that is where namesOf("ball")
        // puts "ball ja". The other names of the cup stay its own, so exactly one language
        // clashes.
        cupNames[5] = "ball ja";  // the same Japanese name as the ball
        cup = content.addEmoji("\xE2\x98\x95", cupNames, square(100, 120, 80, 40));
        star = content.addEmoji("\xE2\xAD\x90", namesOf("star"), square(100, 250, 200, 0));
    }
};

// A level with items at picture pixels (x, y, y down) and decoys drawn over them. Without a
// theme nothing is checked for where it rests.
struct LevelBuilder {
    // Held by reference, so the fixture must outlive the builder; the test body owns it.
    const Fixture& f;
    LevelPlan plan;
    explicit LevelBuilder(const Fixture& fx) : f(fx) { plan.settings.theme = -1; }
    LevelBuilder& inTheRoom() {
        // The fixture parses a single theme, so the room is theme 0.
        plan.settings.theme = 0;
        return *this;
    }
    LevelBuilder& item(int emoji, float x, float y, int region = -1, float angle = 0.0f) {
        const Sprite& s = f.content.emoji[size_t(emoji)].sprite;
        // The number is taken before the push below, so items count from 1. A decoy carries 0
        // instead.
        Piece p{emoji, {x, y, 1.0f, angle}, int(plan.targets.size()) + 1};
        p.region = region;
        // The three lists grow together: the n-th target is also the n-th area of the file, and
        // check() relies on that when it pairs names with areas. Pieces are drawn in the order
        // they are added, so a decoy added after an item lies over it.
        plan.targets.push_back(emoji);
        plan.pieces.push_back(p);
        // Pieces are placed in picture pixels with y down, areas count from the middle of the
        // picture with y up. The item at 1900,600 in AreaOutsideThePicture is therefore reported
        // at 940,-60.
        plan.file.items.push_back(touchArea(s, p.place));
        return *this;
    }
    LevelBuilder& decoy(int emoji, float x, float y, ShadowKind shadow = ShadowKind::None) {
        Piece p{emoji, {x, y, 1.0f, 0.0f}, 0};
        p.shadow = shadow;
        plan.pieces.push_back(p);
        return *this;
    }
    // All checks write to one list, so a case that expects a single text also proves that the
    // other checks stayed quiet.
    Problems check() const {
        Problems problems;
        const std::string file = "levels/1/coordinates.txt";
        checkAreas(plan.file, file, problems);
        // These point into the fixture's content, which is const here, so they stay valid through
        // the check. They must follow the order of the items in the file.
        std::vector<const Names*> names;
        for (int e : plan.targets) names.push_back(&f.content.emoji[size_t(e)].names);
        checkItemNames(plan.file, names, file, problems);
        checkDecoys(f.content, plan, file, problems);
        // Cover is measured on the drawn level, not on boxes. That is why a shadow counts in
        // CoveredWithTheShadow, and why the star in the fair level takes only the tip of a leaning
        // corner.
        checkVisibility(plan, renderLevel(f.content, plan, false), file, problems);
        checkPlacements(f.content, plan, file, problems);
        checkCopies(f.content, plan, file, problems);
        return problems;
    }
};

std::vector<std::string> texts(const Problems& problems) {
    std::vector<std::string> out;
    for (const Problem& p : problems) out.push_back(p.text());
    return out;
}

// The counterpart of the fault cases: no check may complain here. A 100-pixel square turned by 8
// degrees reaches 50 * (cos 8 + sin 8), about 56.5 pixels, below its centre, so 483.5 + 56.5 puts
// the corner on the shelf line at 540. The lean also stays under the limit of 10 degrees.
TEST(Fairness, AFairLevelHasNoProblems) {
    Fixture f;
    LevelBuilder level(f);
    // The second star hides the heart's lowest corner, far less than 20 %. The heart
    // leans 8 degrees on the shelf (its lowest corner at 540), the ball stands on the ground,
    // three stars are allowed.
    level.inTheRoom()
        .item(f.heart, 1000, 483.5f, 0, 8.0f)
        .item(f.ball, 1300, 900, 1)
        .decoy(f.star, 1150, 800)
        .decoy(f.star, 1000, 580)
        .decoy(f.star, 1600, 300);
    EXPECT_EQ(texts(level.check()), std::vector<std::string>{});
}

struct FaultCase {
    // Becomes part of the test's name, so it must be unique in the list and hold only letters,
    // digits and underscores.
    const char* name;
    // Takes the fixture as an argument, so the static case list holds no content and each case
    // runs on a fresh one.
    std::function<Problems(const Fixture&)> make;
    std::string expected;
};

// GoogleTest finds this through the parameter's namespace when it prints a case; without it a
// failure would show the bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class FairnessFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FairnessFault, IsReportedWithFileLineAndReason) {
    Fixture f;
    // The whole list is compared, so a case also fails when it sets off a second problem. A new
    // fixture has to be fair in every respect but one.
    EXPECT_EQ(texts(GetParam().make(f)), std::vector<std::string>{GetParam().expected});
}

INSTANTIATE_TEST_SUITE_P(
    OneFaultEach, FairnessFault,
    ::testing::Values(
        FaultCase{
            "CoveredTarget",
            [](const Fixture& f) {
                // A decoy over the left 30 of the item's 100 pixels: 70 % still shows.
                return LevelBuilder(f).item(f.heart, 1000, 600).decoy(f.cup, 930, 600).check();
            },
            "levels/1/coordinates.txt:2: item 1: only 70% visible, what is drawn over it covers "
            "more than 20%"},
        FaultCase{"CoveredWithTheShadow",
                  [](const Fixture& f) {
                      // The decoy's own picture hides 18 of the heart's 100 columns; its shadow,
                      // drawn with it over the heart, hides a few more.
                      return LevelBuilder(f)
                          .item(f.heart, 1000, 600)
                          .decoy(f.cup, 918, 600, ShadowKind::Drop)
                          .check();
                  },
                  "levels/1/coordinates.txt:2: item 1: only 77% visible, what is drawn over it "
                  "covers more than 20%"},
        FaultCase{"StandingBesideItsShelfLine",
                  [](const Fixture& f) {
                      // The bottom edge is at 400 + 50 = 450, which is 90 pixels above the shelf
                      // line.
                      return LevelBuilder(f).inTheRoom().item(f.heart, 1000, 400, 0).check();
                  },
                  "levels/1/coordinates.txt:2: item 1 \xE2\x9D\xA4: rests at 1000,450, off the "
                  "shelf line at y 540 (data/themes.txt:4)"},
        FaultCase{"StandingAskew",
                  [](const Fixture& f) {
                      // Turned by 15 degrees the square reaches about 61 pixels down, to 961,
                      // which is still on the ground, so only the lean is reported.
                      return LevelBuilder(f).inTheRoom().item(f.heart, 1000, 900, 1, 15).check();
                  },
                  "levels/1/coordinates.txt:2: item 1 \xE2\x9D\xA4: stands leaning 15 degrees, "
                  "more than 10 (data/themes.txt:5)"},
        FaultCase{"FlyingThingOnTheGround",
                  [](const Fixture& f) {
                      // Same height and region as the ball in the fair level; only the star's Fly
                      // pose makes it a fault.
                      return LevelBuilder(f).inTheRoom().item(f.star, 1000, 900, 1).check();
                  },
                  "levels/1/coordinates.txt:2: item 1 \xE2\xAD\x90: a thing that is to fly is "
                  "placed in a ground region (data/themes.txt:5)"},
        FaultCase{"FourCopiesOfADecoy",
                  [](const Fixture& f) {
                      // The fair level holds three stars, so the fourth is what breaks the rule.
                      // Decoys have no line in the coordinates file, which is why their problems
                      // name the background picture.
                      return LevelBuilder(f)
                          .item(f.heart, 1000, 600)
                          .decoy(f.star, 400, 200)
                          .decoy(f.star, 600, 200)
                          .decoy(f.star, 800, 200)
                          .decoy(f.star, 1000, 200)
                          .check();
                  },
                  "levels/1/background.jpg: decoy picture \xE2\xAD\x90 is drawn 4 times, at "
                  "most 3 copies are allowed"},
        FaultCase{"LookAlikeDecoy",
                  [](const Fixture& f) {
                      return LevelBuilder(f)
                          .item(f.heart, 1000, 600)
                          .decoy(f.yellowHeart, 1400, 300)
                          .check();
                  },
                  "levels/1/background.jpg: decoy 2 \xF0\x9F\x92\x9B looks like item 1 "
                  "\xE2\x9D\xA4 (hearts)"},
        FaultCase{
            "DecoySharingAName",
            [](const Fixture& f) {
                return LevelBuilder(f).item(f.ball, 1000, 600).decoy(f.cup, 1400, 300).check();
            },
            "levels/1/background.jpg: decoy 2 \xE2\x98\x95 shares the name \"ball ja\" (ja) with "
            "item 1"},
        FaultCase{
            "OverlappingAreas",
            [](const Fixture& f) {
                // The areas run from 950 to 1050 and from 1030 to 1130. The ball hides exactly 20
                // of the heart's 100 columns, and 80% visible is still allowed; any closer and the
                // case would report the cover as well.
                return LevelBuilder(f).item(f.heart, 1000, 600).item(f.ball, 1080, 600).check();
            },
            "levels/1/coordinates.txt:3: item 2: touch area overlaps item 1"},
        FaultCase{"AreaOutsideThePicture",
                  [](const Fixture& f) { return LevelBuilder(f).item(f.heart, 1900, 600).check(); },
                  "levels/1/coordinates.txt:2: item 1: touch area at 940,-60 reaches outside the "
                  "picture"},
        FaultCase{
            "AreaAtTheEdge",
            [](const Fixture& f) { return LevelBuilder(f).item(f.heart, 1000, 1020).check(); },
            "levels/1/coordinates.txt:2: item 1: touch area is within 24 units of the picture's "
            "edge"},
        FaultCase{"AreaUnderThePanel",
                  [](const Fixture& f) { return LevelBuilder(f).item(f.heart, 200, 540).check(); },
                  "levels/1/coordinates.txt:2: item 1: touch area lies under the side panel"},
        FaultCase{
            "DuplicateName",
            [](const Fixture& f) {
                // The same pair as in DecoySharingAName, but as two items, so the problem points
                // to the second item's line.
                return LevelBuilder(f).item(f.ball, 1000, 600).item(f.cup, 1300, 600).check();
            },
            "levels/1/coordinates.txt:3: item 2: name \"ball ja\" (ja) is also the name of item 1"},
        FaultCase{"LookAlikeItems",
                  [](const Fixture& f) {
                      return LevelBuilder(f)
                          .item(f.heart, 1000, 600)
                          .item(f.yellowHeart, 1300, 600)
                          .check();
                  },
                  "levels/1/coordinates.txt:3: item 2 \xF0\x9F\x92\x9B looks like item 1 "
                  "\xE2\x9D\xA4 (hearts)"},
        FaultCase{"MalformedLine",
                  [](const Fixture&) {
                      Problems p;
                      LevelFile level;
                      // The builder cannot make a malformed line, so this case goes through the
                      // parser. It has the two item lines asked for and no final line feed, which
                      // leaves the x as the only fault.
                      parseLevelFile("place_beach\n10 20 40 40\n10 x 40 40",
                                     "levels/1/coordinates.txt", level, p, 2);
                      return p;
                  },
                  "levels/1/coordinates.txt:3: field y \"x\" is not an integer"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(Fairness, AThemeTooPoorInDecoysIsNamedWithTheRuleWhenTheDataLoads) {
    Fixture f;
    // Four pictures that fit the room; the star flies and the room has no sky to hold it.
    f.content.items.push_back({f.heart, f.yellowHeart, f.ball});
    // The ball is in both lists and counts once, so heart, yellow heart, ball and cup make 4.
    // Taking twelve from 4 is reported as 0, not as -8; 54 decoys at 3 copies each give the 18.
    f.content.clutter.push_back({f.cup, f.star, f.ball});
    Problems problems;
    checkDecoyCapacity(f.content, 0, problems);
    EXPECT_EQ(texts(problems),
              std::vector<std::string>{
                  "data/themes.txt:1: theme room has 4 pictures in its items and clutter (with a "
                  "place in its picture); with twelve of them asked for, 0 remain as decoys, but "
                  "a level of 54 decoys needs 18 distinct ones (at most 3 copies of a picture): "
                  "add clutter to the theme"});
}

TEST(Fairness, SmallAreasAreReportedAndCheckedAtTheSizeTheGameUses) {
    LevelFile level;
    // Each entry is centre x and y, width, height, term and line in the file. At its written width
    // item 1 would end at x = 10 and miss item 2, so the overlap shows that the raised size is
    // used.
    level.items = {{0, 0, 20, 80, "", 2}, {30, 0, 35, 35, "", 3}};
    Problems problems;
    checkAreas(level, "f", problems);
    // 20 wide is raised to 35 by the game, so it reaches x = 17.5 and meets item 2 at 12.5.
    EXPECT_EQ(texts(problems), (std::vector<std::string>{
                                   "f:2: item 1: touch area 20x80 is smaller than 35 units a side",
                                   "f:3: item 2: touch area overlaps item 1"}));
}

TEST(Fairness, SequenceRejectsRepeatedNamesAndTextModeTwiceInARow) {
    Names a = namesOf("beach"), b = namesOf("forest"), c = namesOf("desert");
    c[kEnglish] = "Forest En";  // same English name as the level before, in another case
    // The name of l4 repeats that of l1 without a problem, since a name is compared only with the
    // level before. One equal language is enough, as l3 shows, and of two neighbours the later one
    // is reported.
    std::vector<SequenceEntry> levels{
        {"l1", a, true}, {"l2", b, false}, {"l3", c, false}, {"l4", a, true}, {"l5", b, true}};
    Problems problems;
    checkSequence(levels, problems);
    EXPECT_EQ(texts(problems),
              (std::vector<std::string>{
                  "l3:1: level name \"Forest En\" (en) is the same as the level before",
                  "l5:2: text mode twice in a row"}));
}

}  // namespace
}  // namespace levelgen
