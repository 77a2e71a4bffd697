#include "widgets/DataNotice.h"

#include <algorithm>
#include <vector>

namespace {

unsigned Bit(DataKind kind)
{
    return 1u << static_cast<unsigned>(kind);
}

// The marks alive, in the order they were made; the program's screens run on one thread.
std::vector<StaleMark*>& Marks()
{
    static std::vector<StaleMark*> marks;
    return marks;
}

} // namespace

StaleMark::StaleMark(std::initializer_list<DataKind> kinds)
{
    for (DataKind kind : kinds)
        kinds_ |= Bit(kind);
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

void DataNotice::Send(std::initializer_list<DataKind> kinds)
{
    unsigned sent = 0;
    for (DataKind kind : kinds)
        sent |= Bit(kind);
    for (StaleMark* mark : Marks())
        if (mark->kinds_ & sent)
            mark->stale_ = true;
}
