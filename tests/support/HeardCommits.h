#pragma once

#include "app/CommitNotice.h"

#include <utility>
#include <vector>

// What the commits made while it lives tell the lists, one entry per commit. For the core's tests:
// it takes the place of the one listener, which in the program is the screens' notice.
class HeardCommits
{
public:
    HeardCommits()
    {
        CommitNotice::Listen([this](DataKinds kinds) { heard_.push_back(kinds); });
    }
    ~HeardCommits() { CommitNotice::Listen({}); }
    HeardCommits(const HeardCommits&) = delete;
    HeardCommits& operator=(const HeardCommits&) = delete;

    // The commits heard since the last take, and forgets them.
    std::vector<DataKinds> take() { return std::exchange(heard_, {}); }
    // Every kind heard since the last take, and forgets them.
    DataKinds takeAll()
    {
        DataKinds all;
        for (DataKinds kinds : take())
            all.add(kinds);
        return all;
    }

private:
    std::vector<DataKinds> heard_;
};
