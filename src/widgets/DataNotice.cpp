#include "widgets/DataNotice.h"

#include <algorithm>
#include <vector>

namespace {

// The marks alive, in the order they were made; the program's screens run on one thread, where
// CommitNotice delivers every commit.
std::vector<StaleMark*>& Marks()
{
    static std::vector<StaleMark*> marks;
    return marks;
}

} // namespace

StaleMark::StaleMark(std::initializer_list<DataKind> kinds)
    : kinds_(kinds)
{
    // The first mark made starts the listening: every commit on any connection of the program.
    static const bool listening = [] {
        CommitNotice::Listen(&DataNotice::Send);
        return true;
    }();
    (void)listening;
    Marks().push_back(this);
}

StaleMark::~StaleMark()
{
    std::vector<StaleMark*>& marks = Marks();
    marks.erase(std::remove(marks.begin(), marks.end(), this), marks.end());
}

bool StaleMark::take()
{
    const bool was = stale_;
    stale_ = false;
    return was;
}

void DataNotice::Send(DataKinds kinds)
{
    for (StaleMark* mark : Marks())
        if (mark->own_ == 0 && mark->kinds_.meets(kinds))
            mark->stale_ = true;
}
