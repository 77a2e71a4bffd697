#pragma once

#include "app/CommitNotice.h"

#include <initializer_list>

// The program's one way of telling the screens that data changed behind them. The database
// connection tells it the kinds each transaction wrote once that transaction is committed
// (app/CommitNotice.h), whoever wrote them: a screen, an import, a menu's operation. A screen that
// lists a kind holds a StaleMark and, when it is next shown, takes the mark and reloads its list
// afresh, dropping its search. Nothing reloads while hidden. A screen's own write, which it shows in
// its list itself, holds a StaleMark::OwnWrite so that its mark stays as it was. It tells the
// screens of this program only: another user's program sees the change at its next reload or
// search.
namespace DataNotice {

// Marks every screen listening to one of the kinds. Sent after the commit, never before; the
// connection sends it for every commit, so a writer has no need to.
void Send(DataKinds kinds);

} // namespace DataNotice

// A screen's mark that its list no longer shows what is stored: set by a notice of one of its
// kinds, taken when the screen is shown. A member of the screen; it listens as long as it lives.
class StaleMark
{
public:
    explicit StaleMark(std::initializer_list<DataKind> kinds);
    ~StaleMark();
    StaleMark(const StaleMark&) = delete;
    StaleMark& operator=(const StaleMark&) = delete;

    // True once after a notice of one of its kinds since the last take; clears the mark.
    bool take();
    // Whether a notice came since the last take, leaving the mark as it is.
    bool isSet() const { return stale_; }

    // Held around a screen's own write: the screen puts what it wrote into its list itself, so
    // the notices of the commits made meanwhile leave its mark as it was (another screen's mark
    // of the same kind is set as ever). A null mark guards nothing.
    class OwnWrite
    {
    public:
        explicit OwnWrite(StaleMark* mark)
            : mark_(mark)
        {
            if (mark_)
                ++mark_->own_;
        }
        ~OwnWrite()
        {
            if (mark_)
                --mark_->own_;
        }
        OwnWrite(const OwnWrite&) = delete;
        OwnWrite& operator=(const OwnWrite&) = delete;

    private:
        StaleMark* mark_;
    };

private:
    friend void DataNotice::Send(DataKinds kinds);
    DataKinds kinds_;
    int own_ = 0; // OwnWrite guards held
    bool stale_ = false;
};
