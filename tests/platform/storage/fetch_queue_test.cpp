// The order of streamed fetches: a waited-for path first and alone, the rest a few at a time by
// rank, with ranks that follow the view and fetches whose asker went away not holding a place.
#include "platform/storage/fetch_queue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using lb::FetchQueue;
using Availability = lb::Resources::Availability;

namespace {

// A link on which every started fetch stays on its way until the test lets it arrive.
struct FakeLink {
    std::map<std::string, Availability> states;
    std::vector<std::string> started;  // in the order the fetches began

    FetchQueue::Transport transport() {
        return [this](const std::string& path, bool retry) {
            auto it = states.find(path);
            if (it == states.end() || (retry && it->second == Availability::Failed)) {
                started.push_back(path);
                states[path] = Availability::Fetching;
                return Availability::Fetching;
            }
            return it->second;
        };
    }
    size_t onTheWay() const {
        size_t n = 0;
        for (const auto& [path, state] : states) n += state == Availability::Fetching;
        return n;
    }
};

std::string preview(int n) {
    return "levels/" + std::to_string(n) + "/preview";
}

}  // namespace

TEST(FetchQueue, ATappedLevelGoesFirstAndAloneAndThePreviewsFollowByRank) {
    FakeLink link;
    FetchQueue queue(link.transport());
    // A list of twelve asks for its previews as it builds its entries, the view opening at
    // level 9. The first few take the idle link at once; the rest wait their turn.
    const auto rank = [](int n) { return std::abs(n - 9); };
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(queue.request(preview(n), false, false, rank(n)), Availability::Fetching);
    EXPECT_EQ(link.started,
              (std::vector<std::string>{preview(1), preview(2), preview(3), preview(4)}));

    // The player taps level 1: its folder starts at once, whatever is queued.
    EXPECT_EQ(queue.request("levels/1", true, true, 0), Availability::Fetching);
    EXPECT_EQ(link.started.back(), "levels/1");
    // The previews on their way arrive; none starts while the level is fetched, however often
    // the list asks.
    for (const std::string& p : std::vector<std::string>(link.started.begin(), link.started.end() - 1))
        link.states[p] = Availability::Ready;
    const size_t before = link.started.size();
    for (int round = 0; round < 3; ++round)
        for (int n = 1; n <= 12; ++n) queue.request(preview(n), false, false, rank(n));
    EXPECT_EQ(link.started.size(), before) << "a preview started while the level was fetched";

    // The level has come: the previews go on, four at a time again.
    link.states["levels/1"] = Availability::Ready;
    EXPECT_EQ(queue.request("levels/1", false, true, 0), Availability::Ready);
    const std::vector<std::string> next(link.started.begin() + static_cast<long>(before),
                                        link.started.end());
    EXPECT_EQ(next, (std::vector<std::string>{preview(9), preview(8), preview(10), preview(7)}))
        << "nearest the view first; of equal ranks the one asked first";
    EXPECT_EQ(link.onTheWay(), FetchQueue::kAheadAtOnce);
}

TEST(FetchQueue, RanksFollowTheViewAndAQueuedPathThePlayerWaitsForStartsAtOnce) {
    FakeLink link;
    FetchQueue queue(link.transport());
    for (int n = 1; n <= 8; ++n) queue.request(preview(n), false, false, n);
    EXPECT_EQ(queue.queued(), 8u - FetchQueue::kAheadAtOnce);
    // The view moved to the end: the last previews are the nearest now.
    for (int n = 5; n <= 8; ++n) queue.request(preview(n), false, false, 8 - n);
    for (int n = 1; n <= 4; ++n) link.states[preview(n)] = Availability::Ready;
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(queue.request(preview(n), false, false, 8 - n), Availability::Ready);
    const std::vector<std::string> next(link.started.begin() + 4, link.started.end());
    EXPECT_EQ(next, (std::vector<std::string>{preview(8), preview(7), preview(6), preview(5)}));

    // A path fetched ahead that the player then waits for holds the previews back too.
    FakeLink other;
    FetchQueue second(other.transport());
    second.request("levels/2", false, false, 0);
    ASSERT_EQ(other.started.size(), 1u);
    second.request("levels/2", true, true, 0);
    for (int n = 1; n <= 4; ++n) second.request(preview(n), false, false, n);
    EXPECT_EQ(other.started.size(), 1u);
}

TEST(FetchQueue, AFetchWhoseAskerWentAwayGivesUpItsPlaceAndAFailureIsRetriedOnlyWhenAsked) {
    FakeLink link;
    FetchQueue queue(link.transport());
    for (int n = 1; n <= 4; ++n) queue.request(preview(n), false, false, n);
    ASSERT_EQ(link.started.size(), 4u);
    // Those four arrive, but their list is gone: nobody asks after them. A new list's previews
    // still start, within its second round of asking.
    for (int n = 1; n <= 4; ++n) link.states[preview(n)] = Availability::Ready;
    for (int round = 0; round < 2; ++round)
        for (int n = 20; n <= 23; ++n) queue.request(preview(n), false, false, n);
    EXPECT_EQ(link.started.size(), 8u);

    // A level that failed stays failed until the player asks again.
    link.states["levels/9"] = Availability::Failed;
    EXPECT_EQ(queue.request("levels/9", false, true, 0), Availability::Failed);
    EXPECT_EQ(queue.request("levels/9", false, true, 0), Availability::Failed);
    EXPECT_EQ(queue.request("levels/9", true, true, 0), Availability::Fetching);
    EXPECT_EQ(link.started.back(), "levels/9");
}
