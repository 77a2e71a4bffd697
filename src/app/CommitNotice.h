#pragma once

#include <QStringView>
#include <functional>
#include <initializer_list>
#include <optional>

// What a committed change touched, as the lists of the screens see it.
enum class DataKind
{
    Companies, // Company rows (the companies screen's list)
    Recipients, // Recipient rows of a company (the recipients screen's list)
    Orders, // TWKOrders (Manage Orders)
    Payments, // TWKPayments (View Payments)
    Customers, // TWKCustomers (the customers screen)
};

// A set of data kinds: what one transaction wrote, or what a list shows.
class DataKinds
{
public:
    constexpr DataKinds() = default;
    constexpr DataKinds(std::initializer_list<DataKind> kinds)
    {
        for (DataKind kind : kinds)
            add(kind);
    }
    constexpr void add(DataKind kind) { bits_ |= bit(kind); }
    constexpr void add(DataKinds kinds) { bits_ |= kinds.bits_; }
    constexpr bool contains(DataKind kind) const { return (bits_ & bit(kind)) != 0; }
    constexpr bool meets(DataKinds other) const { return (bits_ & other.bits_) != 0; }
    constexpr bool isEmpty() const { return bits_ == 0; }
    constexpr bool operator==(const DataKinds&) const = default;

private:
    static constexpr unsigned bit(DataKind kind) { return 1u << static_cast<unsigned>(kind); }
    unsigned bits_ = 0;
};

// Where the program learns that a kind of data changed: the database connection says, once a
// transaction's work is permanent, which kinds its statements wrote, and the screens' lists listen
// (widgets/DataNotice.h). Every writer is covered, since the connection runs every write; nothing
// is said of work that is rolled back, and a transaction says it once, at its outermost commit,
// however many rows it wrote.
namespace CommitNotice {

// The kind a table's rows are listed as; none for a table no list shows.
std::optional<DataKind> KindOfTable(QStringView table);
// The kind whose rows a writing statement changes: INSERT INTO "T", UPDATE "T" or DELETE FROM "T"
// with T a table of a kind. None for a read, for other tables and for other statements.
std::optional<DataKind> KindWritten(QStringView sql);

// How a statement reads here. The lists learn of a write only from the table its text names, so
// every writer renders INSERT INTO "T", UPDATE "T" or DELETE FROM "T" at the start of its text.
enum class WriteShape
{
    NamedTable, // a write in one of those forms: its table is read from the text
    NoWrite, // a read, a schema or a transaction statement
    Unreadable, // a write of another shape (INSERT OR REPLACE, REPLACE, an unquoted name, WITH ...,
                // a blank before it, MERGE, TRUNCATE, COPY) or a statement of no known kind: no list
                // would learn of its rows
};
WriteShape ShapeOf(QStringView sql);

// The connection hands every statement here before it runs it (and a write it ran outside its own
// statements, when told of its rows). One whose shape is Unreadable goes to the watcher, if one is
// installed: the tests install one that fails the test, naming the statement.
void Running(QStringView sql);
void WatchUnreadableWrites(std::function<void(QStringView sql)> watcher);

// The one listener (the screens' notice); an empty function removes it.
void Listen(std::function<void(DataKinds)> listener);
// Tells the listener that the kinds were committed. Heard on the program's main thread: at once
// when the commit ran there, else once that thread's event loop comes to it.
void Committed(DataKinds kinds);

} // namespace CommitNotice
