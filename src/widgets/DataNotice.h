#pragma once

#include <initializer_list>

// What a committed change touched, as the lists of the screens see it.
enum class DataKind
{
    Companies,  // Company rows (the companies screen's list)
    Recipients, // Recipient rows of a company (the recipients screen's list)
    Orders,     // TWKOrders (Manage Orders)
    Payments,   // TWKPayments (View Payments)
    Customers,  // TWKCustomers (the customers screen)
};

// The program's one way of telling the screens that data changed behind them. Whoever commits a
// change of a kind that another screen lists sends the notice once the change is committed (an
// import after each order it took in, not only at the end of its run); a screen that lists that
// kind holds a StaleMark and, when it is next shown, takes the mark and reloads its list afresh,
// dropping its search. Nothing reloads while hidden, and a screen that sends a kind it lists
// itself takes its own mark after its own reload. It tells the screens of this program only:
// another user's program sees the change at its next reload or search.
namespace DataNotice {

// Marks every screen listening to one of the kinds. Sent after the commit, never before.
void Send(std::initializer_list<DataKind> kinds);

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

private:
    friend void DataNotice::Send(std::initializer_list<DataKind> kinds);
    unsigned kinds_ = 0;
    bool stale_ = false;
};
