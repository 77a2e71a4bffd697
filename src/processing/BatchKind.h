#pragma once

#include "data/cTWKBatchHeader.h"

#include <QString>
#include <memory>

// What sets the FIRE batches and the print-and-mail batches apart. Everything else about the two
// kinds of production batch (membership, saving, outputs, confirmations) is one code path.
struct BatchKind
{
    bool fire = false;
    QString searchCaption;
    QString detailCaption;
    QString headerTable;
    QString memberTable;
    QString objectType;
    // The vendor's file id column (IRSOrderID / PMOrderID), its label, search label and help.
    QString fileIdColumn;
    QString fileIdLabel;
    QString fileIdSearchLabel;
    QString fileIdHelp;
    QString validationSection;
    QString deletePermission;
    QString specButton;
    QString specSuccess;
    QString specFailure;
    // Order notes written when a batch is saved as transmitted.
    QString markNoteFirstLine;
    QString markNoteIdLine;
    // Confirmation e-mails.
    QString confirmationType;
    QString confirmationNote;
    // The kind as messages name it: "FIRE batch FB1", "print-and-mail batch PM1".
    QString batchName;

    static const BatchKind& Fire();
    static const BatchKind& PrintMail();

    std::unique_ptr<cTWKBatchHeader> newHeader() const;
};
