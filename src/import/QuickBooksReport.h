#pragma once

#include <QList>
#include <QString>
#include <optional>

// One mapping of a 1099 category (a box key such as "BOX7") to an account, with the category's
// reporting threshold, as the accounting package's mapping reply gives it.
struct QuickBooksMapping
{
    QString category;
    QString account;
    QString threshold;
};

// One vendor of a vendor chunk file: its elements and the children of its compound elements
// (VendorAddress), texts as decoded.
class QuickBooksVendor
{
public:
    // An element name, or a parent and a child name joined by "." (letter case aside). A plain
    // name gives the first such element; a child gives the last parent that has it.
    QString value(const QString& path) const;

    struct Element
    {
        QString name;
        QString text;
        QList<std::pair<QString, QString>> children;
    };
    QList<Element> elements;
};

// The 1099 detail report of a period, read from the reply with an XML reader: its columns and
// its rows in order. A vendor's rows follow a row that carries the vendor's tax identifier and
// end with the next subtotal row.
class QuickBooksReport
{
public:
    // nullopt, with the reason (line and column), for a reply that is not well-formed.
    static std::optional<QuickBooksReport> Parse(const QString& reply, QString* error = nullptr);

    // The id of the first column whose title, trimmed, matches sTitle (letter case aside).
    QString GetReportColumnID(const QString& sTitle) const;

    // The vendor's yearly total for the box: the sum of the vendor's rows on every account that
    // the mapping assigns to the box, reported only when that total reaches the box's threshold.
    // A plain decimal text ("1234.5", "600"), or the empty text when the box is not mapped, the
    // vendor has no rows or the total is zero or below the threshold. An empty tax identifier
    // finds no rows.
    QString GetVendorBoxAmount(
        const QString& sTaxID, const QList<QuickBooksMapping>& mapping, const QString& sBox) const;

    // The mappings of a mapping reply that name an account, in reply order.
    static QList<QuickBooksMapping> MappingEntries(const QString& reply);
    // The vendors of a chunk file's text; nullopt, with the reason, when it is not well-formed.
    static std::optional<QList<QuickBooksVendor>> Vendors(const QString& chunk, QString* error = nullptr);

    // An amount as the package writes it, in cents: an optional sign, digits (thousands
    // separators allowed) and decimals; what follows the number is ignored, no number is 0.
    static qint64 Cents(const QString& text);
    // The shortest decimal text of an amount in cents: "300.3", "600", "-12.05".
    static QString CentsText(qint64 cents);

private:
    struct Row
    {
        QString kind; // TextRow, DataRow, SubtotalRow, TotalRow
        QString text; // a text row's value
        QList<std::pair<QString, QString>> cells; // column id and value
        QString cell(const QString& colID) const;
        bool carries(const QString& text) const;
    };
    QList<std::pair<QString, QString>> columns_; // id and title
    QList<Row> rows_;
};
