// Fetches in order of need: the waited-for path alone, the others a few at a time by rank.
#include "platform/storage/fetch_queue.h"

#include <algorithm>

namespace lb {

FetchQueue::FetchQueue(Transport transport) : m_transport(std::move(transport)) {}

bool FetchQueue::contains(const std::vector<std::string>& list, const std::string& path) const {
    return std::find(list.begin(), list.end(), path) != list.end();
}

void FetchQueue::forget(std::vector<std::string>& list, const std::string& path) {
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
}

FetchQueue::Availability FetchQueue::request(const std::string& path, bool retry, bool waited, int rank) {
    if (m_started.count(path)) {
        const bool wasWaited = contains(m_waited, path);
        const bool wasAhead = contains(m_ahead, path);
        const Availability now = m_transport(path, retry);
        forget(m_waited, path);
        forget(m_ahead, path);
        // Still on its way (or on its way again after a retry): it keeps its place, and one
        // fetched ahead that the player now waits for holds the rest back from here on.
        if (now == Availability::Fetching) {
            if (waited || wasWaited)
                m_waited.push_back(path);
            else if (wasAhead || retry)
                m_ahead.push_back(path);
        }
        pump(false);
        return now;
    }
    const auto queued = std::find_if(m_queued.begin(), m_queued.end(),
                                     [&](const Queued& q) { return q.path == path; });
    if (waited) {
        if (queued != m_queued.end()) m_queued.erase(queued);
        m_started.insert(path);
        const Availability now = m_transport(path, retry);
        if (now == Availability::Fetching) m_waited.push_back(path);
        return now;
    }
    if (queued != m_queued.end())
        queued->rank = rank;
    else
        m_queued.push_back({path, rank});
    // The list asks after hundreds of previews a frame: the fetches on their way are polled on
    // its behalf once a round, when a path comes up a second time (each one's own asker polls
    // it every time anyway).
    const bool newRound = !m_askedThisRound.insert(path).second;
    if (newRound) {
        m_askedThisRound.clear();
        m_askedThisRound.insert(path);
    }
    pump(newRound);
    return m_started.count(path) ? m_transport(path, false) : Availability::Fetching;
}

void FetchQueue::pump(bool poll) {
    if (poll) {
        // A fetch whose asker stopped asking (the list was left) must not hold its place.
        for (std::vector<std::string>* list : {&m_waited, &m_ahead})
            list->erase(std::remove_if(list->begin(), list->end(),
                                       [&](const std::string& p) {
                                           return m_transport(p, false) != Availability::Fetching;
                                       }),
                        list->end());
    }
    if (!m_waited.empty()) return;
    while (m_ahead.size() < kAheadAtOnce && !m_queued.empty()) {
        // The lowest rank; of equal ranks the one asked for first.
        const auto next = std::min_element(
            m_queued.begin(), m_queued.end(),
            [](const Queued& a, const Queued& b) { return a.rank < b.rank; });
        const std::string path = next->path;
        m_queued.erase(next);
        m_started.insert(path);
        if (m_transport(path, false) == Availability::Fetching) m_ahead.push_back(path);
    }
}

}  // namespace lb
