#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The recipients of one form seen so far in one file or one run, by payee: the same TIN (by its
// digits), and the same account number where both have one (FiledRecipients::SameAccount). A
// recipient alike in every compared field to one seen is the same return again; one of the same
// payee with other values may be a return of its own (a per-transaction form) or a mistake, for
// the user to see.
class SamePayees
{
public:
    struct Found
    {
        std::optional<QString> alike; // where the earlier recipient alike in every field was
        QStringList same; // where the earlier recipients of the payee with other values were
    };

    // Looks the recipient up among those seen, then keeps it (unless it is alike to one seen,
    // which stands for both). `digest` is FiledRecipients::Digest of the compared fields; a
    // recipient without a TIN is no payee and is neither found nor kept.
    Found Add(const QString& taxID, const QString& accountNum, const QByteArray& digest, const QString& where);

private:
    struct Seen
    {
        QString accountNum;
        QByteArray digest;
        QString where;
    };
    QHash<QString, QList<Seen>> byTaxID_;
};
