#pragma once

#include <QString>
#include <QStringList>

class cTWK;
class QuickBooksTransport;

// Form 1099-MISC recipients from the company file open in the accounting package: one recipient
// of the active company's base batch per vendor that is eligible for 1099 and has a yearly total
// above zero in at least one box. The vendors, the 1099 detail report of the company's form year
// and the mapping of boxes to accounts come through a cQuickBooks session.
class QuickBooksImport
{
public:
    QuickBooksImport(cTWK& twk, QuickBooksTransport* transport)
        : twk_(twk)
        , transport_(transport)
    { }

    // The whole import: the active company's 1099-MISC recipients are replaced by the imported
    // ones in one transaction, so a failed import leaves them as they were. "Import Complete"
    // shows once the import is committed. True when it was.
    bool Run();

    // The recipients written under the caller's transaction (nothing is deleted here). False when
    // the run stopped: the caller rolls back. The package's working files are gone on every way out.
    bool ImportFromQuickBooks();

    // After a run: how many recipients were written, and the vendors passed over because they
    // have no tax identifier.
    int Imported() const { return imported_; }
    const QStringList& WithoutTaxID() const { return withoutTaxID_; }
    // The run stopped because no vendor is eligible for 1099 (reported, nothing imported).
    bool NoEligibleVendor() const { return noEligibleVendor_; }

    static QString SessionFailureText();

private:
    cTWK& twk_;
    QuickBooksTransport* transport_;
    int imported_ = 0;
    QStringList withoutTaxID_;
    bool noEligibleVendor_ = false;
    bool reported_ = false;
};
