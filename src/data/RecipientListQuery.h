#pragma once

#include "app/SqlStatement.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <optional>

class DbConnection;
class FieldCipher;
class SqlDialect;
struct DbError;

// What the recipients screen lists: one company's recipients, optionally narrowed by search boxes
// or by the keys another screen hands over. The filter is data; every value in it is bound, so an
// apostrophe in a company id or a search text is just a character.
struct RecipientListFilter
{
    // A search box: a Recipient column and the text as typed, where "*" stands for any run of
    // characters.
    struct Term
    {
        QString Column;
        QString Pattern;
    };
    struct Key
    {
        QString FormID;
        QString BatchID;
        int Seq = 0;
    };

    QString CompanyID;
    // True also lists correction copies ("G", "C").
    bool AllowCorrections = false;
    QList<Term> Terms;
    // Not empty: only these recipients.
    QList<Key> Keys;
};

namespace RecipientListQuery {

inline constexpr int kMaxRows = 1000;

// The columns a search box may name.
bool SearchableColumn(const QString& column);

// A column whose text recipient encryption enciphers: TaxID, Name1, Name2, Address1.
bool EncipheredColumn(const QString& column);

// What the help of a search box on an enciphered column adds while recipient encryption is on.
QString EncipheredSearchHelp();

// A search box's text holds a wildcard: "*" as typed, or "%" and "_", which the database's own
// comparison of clear text takes as wildcards too.
bool HasWildcard(const QString& pattern);

// With recipient encryption on (cipher given), a wildcard box on an enciphered column (TaxID,
// Name1, Name2, Address1) cannot be compared by the database: the cipher text of a fragment is no
// fragment of the cipher text. Such a filter is answered by MatchEnciphered first.
bool MatchesInProgram(const RecipientListFilter& filter, const FieldCipher* cipher);

// The recipients a filter with wildcard boxes on enciphered columns matches: the database narrows
// by the other boxes, and the program deciphers each remaining recipient's columns and compares
// them as the database compares clear text (letter case ignored). The rows (every column, as
// stored) of the first kMaxRows matches in FormID, Seq order: the candidates are read in that order
// until that many match (on the server, past the first batch, each distinct value of theirs is
// judged once instead and the server lists the matches), then each match is read by its key.
// nullopt, with the error, when a statement fails or a value cannot be deciphered.
std::optional<QList<QSqlRecord>> MatchEnciphered(
    DbConnection& db, const RecipientListFilter& filter, const FieldCipher& cipher, DbError* error);

// The number of recipients the filter matches, and the first kMaxRows of them in FormID, Seq
// order. With recipient encryption on (cipher given), a box on an enciphered column without a
// wildcard finds its exact value through the cipher text. An empty result for an unknown column,
// and for a filter that MatchesInProgram.
SqlStatement Count(const RecipientListFilter& filter, const FieldCipher* cipher);
SqlStatement List(const RecipientListFilter& filter, const FieldCipher* cipher, const SqlDialect& dialect);
// The company's recipients that are not correction copies, whatever the search.
SqlStatement CountAll(const QString& companyID);

// What the list says of a recipient whose protected field the session's key cannot read.
QString UndecipherableText();

} // namespace RecipientListQuery
