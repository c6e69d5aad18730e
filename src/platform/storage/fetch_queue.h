// The order in which files that arrive after the start are fetched: what the player waits for
// first and alone, the rest a few at a time, nearest first.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/storage/resources.h"

namespace lb {

class FetchQueue {
public:
    using Availability = Resources::Availability;
    // Starts the fetch of a path (again, after a failure, with `retry`) or says how it goes.
    using Transport = Resources::Fetcher;
    // Fetches made ahead at the same time: enough to fill a slow link, few enough that a tap
    // that comes meanwhile shares it with little.
    static constexpr size_t kAheadAtOnce = 4;

    explicit FetchQueue(Transport transport);

    // A path the player waits for (a tapped level) starts at once, and nothing fetched ahead
    // starts while one is on its way. Another waits its turn, the lowest rank first (ranks are
    // updated by asking again); until it starts it reads as Fetching.
    Availability request(const std::string& path, bool retry, bool waited, int rank);

    // Paths not yet started, for tests.
    size_t queued() const { return m_queued.size(); }

private:
    struct Queued {
        std::string path;
        int rank;
    };
    // Notes the fetches that have settled, then starts what the link has room for.
    void pump(bool poll);
    void forget(std::vector<std::string>& list, const std::string& path);
    bool contains(const std::vector<std::string>& list, const std::string& path) const;

    Transport m_transport;
    std::vector<Queued> m_queued;
    std::vector<std::string> m_waited;  // started, and the player waits for them
    std::vector<std::string> m_ahead;   // started ahead
    std::unordered_set<std::string> m_started;
    std::unordered_set<std::string> m_askedThisRound;
};

}  // namespace lb
