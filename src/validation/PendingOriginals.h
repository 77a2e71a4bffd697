#pragma once

#include "app/DbError.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

class DbConnection;
class FieldCipher;
class cBatch;
class cTWK;

// The originals of one form not yet transmitted (EFileStatus "P", no correction mark, in any batch:
// the base batch or one a program document brought) of the companies named, by the clear TIN's digits: the recipients
// that would file their payee when they are sent. Read in one statement; enciphered TINs and names are deciphered as
// they are read.
class PendingOriginals
{
public:
    struct Key
    {
        QString companyID;
        int seq = 0;
        QString accountNum;
        QString name1; // in the clear
        QString batchID;

        // "Seq 3", or "Seq 3 of batch 1099MISC_Extra" outside the form's base batch.
        QString SeqName(const QString& formID) const;
    };

    // nullopt, with *error, when the rows cannot be read or one cannot be deciphered.
    static std::optional<PendingOriginals> Read(DbConnection& db, const FieldCipher* cipher,
        const QStringList& companies, const QString& formID, DbError* error);

    // Every original read that has a TIN, with that TIN's digits.
    QList<std::pair<QString, Key>> All() const;

    // The other pending originals of the payee of `item` (same TIN by its digits, and the same account number
    // where both have one), each with whether it is alike to `item` in every field. nullopt when
    // one cannot be read.
    std::optional<QList<std::pair<Key, bool>>> Others(cTWK& twk, const cBatch& item, DbError* error);

private:
    QString formID_;
    QHash<QString, QList<Key>> byTaxID_;
    QHash<QString, QByteArray> digests_; // by company and Seq
};
