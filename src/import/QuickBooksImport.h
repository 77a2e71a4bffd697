#pragma once

#include "import/RecipientImport.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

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

    // Where the session's connector comes from: the one installed on this computer, or a test's.
    using TransportSource = std::function<std::shared_ptr<QuickBooksTransport>()>;

    // The import run's accounting-package link: its driver, the Connect button's test and whether
    // a connector exists here at all.
    static RecipientImport::AccountingPackage Link(TransportSource source = {});

    // The recipients written through the run (inside its transaction; the run has removed the ones
    // they replace). False when the import stopped: the run rolls back. The package's working
    // files are gone on every way out.
    bool ImportFromQuickBooks(RecipientImport& run);

    // The Connect button: opens a session, shows the vendor list and the 1099 detail report of the
    // company's form year as the package gives them, and ends the session.
    void TestConnection();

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
};
