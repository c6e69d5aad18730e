// Level layout: which theme and place a level gets, which items it asks for, and where every
// item and decoy lies in the picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content.h"
#include "image.h"
#include "level_file.h"

namespace levelgen {

inline constexpr int kLevelCount = 315;
inline constexpr int kItemsPerLevel = 12;
// The generator's current recipe (see LevelSettings::recipe).
inline constexpr int kRecipe = 1;

struct LevelSettings {
    int number = 1;
    int theme = 0;
    int place = 0;  // index into Content::places
    bool textMode = false;
    uint64_t seed = 0;  // of the level's layout; the recorded plan gives every level its own
    int revision = 1;   // raised when a released level is replaced on purpose
    // The generator's recipe the level was recorded with: a new trick of the planner applies
    // from the recipe that introduces it, so released levels stay as they are.
    int recipe = kRecipe;
    // How many of its theme's items, clutter, scenery and props the level draws from (-1: all):
    // entries appended to a list later are for later levels.
    int lists[4] = {-1, -1, -1, -1};
};

// Theme, place and mode of levels 1..count: themes cycle in a shuffled order without the same
// theme twice in a row; every third level is in text mode. This is how the levels were assigned
// before the plan was recorded (data/levels.txt); it moves levels whenever a theme is added, so
// only an empty plan starts from it.
std::vector<LevelSettings> planSequence(const Content& content, int count);

// What a piece is there for. Items to find are the pieces with item >= 1.
enum class Role { Decoy, Scenery, Prop };

// How a piece darkens what lies under it: not at all, a soft offset copy (things that lie or
// hang), or a soft oval under its base (things that stand).
enum class ShadowKind { None, Drop, Contact };

// A standing piece leans by at most this many degrees.
inline constexpr float kStandTilt = 10.0f;
// At most this many pieces of one picture besides the items, so a level is not a crowd of one
// decoy.
inline constexpr int kMaxCopies = 3;

// One picture drawn into the level: an item to find (item 1..12) or a decoy (item 0).
struct Piece {
    int emoji = 0;
    Placement place;
    int item = 0;
    float opacity = 1.0f;
    ShadowKind shadow = ShadowKind::None;
    Role role = Role::Decoy;
    int region = -1;     // index into the theme's regions; -1 for props in the foreground
    float shade = 1.0f;  // colour factor: props in the foreground are in the shade
};

struct LevelPlan {
    LevelSettings settings;
    std::vector<int> targets;   // emoji of items 1..12
    std::vector<Piece> pieces;  // in drawing order
    LevelFile file;
};

// Difficulty knobs as they grow with the level number; levels 1..10 are easy.
struct Difficulty {
    float targetSize;   // longer side of an item's picture at middle depth, pixels
    float targetAngle;  // things that fly, hang or swim lean up to this many degrees
    int decoys;         // decoy pieces (fewer when the theme has too few pictures for them)
    float maxCover;     // the planner keeps each item at least 1 - maxCover visible
    int props;          // foreground props
    float depth;        // 0: items anywhere in depth; towards 1: mostly far back
    int companions;     // items given a decoy of their own colour or shape beside them
};
Difficulty difficultyOf(int level);

// Picture pixels of a theme region (x0 <= x1, y0 <= y1; a surface has y0 == y1).
struct RegionBox {
    RegionKind kind;
    float x0, y0, x1, y1;
};
RegionBox regionBox(const Region& r);

// The pose as a region holds it: a flat thing on a shelf is seen edge on and rests on its
// lower edge, as a standing thing does.
Pose poseIn(Pose pose, RegionKind kind);

// Where a placed piece rests: the middle of its base for things that stand, else its centre.
struct Anchor {
    float x, y;
};
Anchor anchorOf(const Sprite& sprite, const Placement& p, Pose pose);

// Why a piece is not where its pose allows, or empty when it is. A standing piece's base must
// lie on its surface (within kSurfaceSlack pixels) or in its ground area, upright within
// kStandTilt; others must have their anchor inside their region.
inline constexpr float kSurfaceSlack = 3.0f;
// A thing hanging from a line has its top this many pixels above the cord.
inline constexpr float kLineGrip = 4.0f;
std::string placementFault(const Sprite& sprite, const Placement& p, Pose pose,
                           const Region& region);

// A piece is drawn at its size class's size times the level's factor, itself
// difficultyOf().targetSize over this; an item never shorter than kMinItemSize on its longer side.
inline constexpr float kMediumTargetSize = 104.0f;
inline constexpr float kMinItemSize = 44.0f;

// How much larger than at middle depth a piece resting at anchorY is drawn: only ground has
// depth (0.72 at its far edge to 1.22 at its front), elsewhere 1.
float depthScale(const RegionBox& region, float anchorY);

// Why a piece is not drawn at its size class's size (its longer side over the depth scale of
// where it rests, within classSizeMin..classSizeMax), or stands on a shelf too large for one;
// empty when it is fine.
std::string sizeFault(const Sprite& sprite, const Placement& p, Pose pose, SizeClass size,
                      const Region& region);

// The touch area of a placed picture: its box with a margin, in pivot coordinates.
ItemArea touchArea(const Sprite& sprite, const Placement& p);

LevelPlan planLevel(const Content& content, const LevelSettings& settings);

}  // namespace levelgen
