#include "data/RecipientSave.h"

#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/TransactionScope.h"
#include "data/cTWK.h"

namespace {
constexpr RecordKind kRecipient = RecordKind::Recipient;
}

bool RecipientSave::StillAsLoaded(const cRecipient& stored)
{
    Prompter& say = Prompter::current();
    if (!twk_.FormExists(stored)) {
        say.info(QString(), cTWK::RemovedByOtherMessage());
        return false;
    }
    if (const std::optional<cTWK::LastWrite> changed = twk_.CheckSimChange(stored)) {
        say.info(QString(), cTWK::ChangedByOtherMessage(changed->whoStamp, changed->dateStamp));
        return false;
    }
    return true;
}

bool RecipientSave::Insert(cBatch& edited)
{
    return twk_.Insert(edited, kRecipient, false);
}

bool RecipientSave::Update(cBatch& stored, cBatch& edited)
{
    if (!stored.Recipient || !twk_.Connection())
        return twk_.CompareAndUpdate(stored, edited, kRecipient, false);
    // The writes tell their own failures; the transaction's own start and commit are told here.
    // The server may refuse the work only at its commit: nothing is written then, and the user
    // must hear it rather than find the old values back.
    DbError error;
    const auto refused = [&error] {
        Prompter::current().error(
            QString(), error.isSet() ? error.report() : QStringLiteral("The recipient was not saved."));
        return false;
    };
    TransactionScope tx(*twk_.Connection(), &error);
    if (!tx.ok())
        return refused();
    if (IsCorrectionCopy(stored.Recipient->CorrectedReturn) && !twk_.UpdateOriginalFromCorrection(edited))
        return false;
    if (!twk_.CompareAndUpdate(stored, edited, kRecipient, true))
        return false;
    return tx.commit(&error) || refused();
}

bool RecipientSave::Correct(cBatch& stored, cBatch& edited, bool zeroAsCorrection)
{
    if (!stored.Recipient || !edited.Recipient)
        return twk_.CreateCorrection(CorrectionSteps::One, stored, edited, false);
    const CorrectionSteps type = CorrectionType(*stored.Recipient, *edited.Recipient);
    if (zeroAsCorrection && edited.Recipient->IRSForm)
        edited.Recipient->IRSForm->ClearAmtFields();
    return twk_.CreateCorrection(type, stored, edited, false);
}

bool RecipientSave::AddressChanged(const cRecipient& a, const cRecipient& b)
{
    // A TIN stored with its dashes (as a program document writes it) is the same TIN saved without.
    const auto tin = [](const cRecipient& r) { return QString(r.TaxID).remove(u'-'); };
    return tin(a) != tin(b) || a.Address1 != b.Address1 || a.City != b.City || a.State != b.State
        || a.ZipCode != b.ZipCode || a.Name1 != b.Name1 || a.Name2 != b.Name2;
}

CorrectionSteps RecipientSave::CorrectionType(const cRecipient& stored, const cRecipient& edited)
{
    return AddressChanged(stored, edited) ? CorrectionSteps::Two : CorrectionSteps::One;
}

bool RecipientSave::IsCorrectionCopy(const QString& correctedReturn)
{
    return correctedReturn == u"G" || correctedReturn == u"C";
}
