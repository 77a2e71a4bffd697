#include "import/QuickBooksImport.h"

#include "app/Clock.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "data/NewRecipient.h"
#include "data/RecipientKey.h"
#include "data/cTWK.h"
#include "import/QuickBooksReport.h"
#include "import/cQuickBooks.h"
#include "validation/cValidator.h"

#include <QFile>

namespace {

const QString kForm = QStringLiteral("1099MISC");

struct Box
{
    const char* key;
    const char* field;
};
// Box 9 only marks direct sales; boxes 11 and 12 are not asked for.
constexpr Box kBoxes[] = {{"BOX1", "Rents"}, {"BOX2", "Royalties"}, {"BOX3", "OtherIncome"},
    {"BOX4", "FedIncomeTaxWith"}, {"BOX5", "FishingBoatProc"}, {"BOX6", "MedicalAndHealthCP"},
    {"BOX7", "NonemployeeComp"}, {"BOX8", "SubPayInLieuDOI"}, {"BOX9", "DirectSalesInd"}, {"BOX10", "CropsInsProc"},
    {"BOX13", "ExcessGoldParaPay"}, {"BOX14", "GrossProcPaidAtt"}};

void say(const QString& text)
{
    Prompter::current().info(QString(), text);
}

// Removes the package's working files (they hold the vendors' tax identifiers) when the run ends,
// whichever way.
struct WorkingFiles
{
    cQuickBooks& qb;
    ~WorkingFiles() { qb.ClearWorkingFiles(); }
};

} // namespace

QString QuickBooksImport::SessionFailureText()
{
    return QStringLiteral("Unable to establish a QuickBooks Session. Please ensure QuickBooks is installed, open, and "
                          "the QuickBooks Company file you wish to import is properly open and try again.");
}

RecipientImport::AccountingPackage QuickBooksImport::Link(TransportSource source)
{
    if (!source)
        source = [] { return std::shared_ptr<QuickBooksTransport>(QuickBooksTransport::Installed()); };
    RecipientImport::AccountingPackage link;
    link.available = [source] { return source() != nullptr; };
    link.unavailableText = QuickBooksTransport::NotAvailableText();
    link.driver = [source](RecipientImport& run) {
        const std::shared_ptr<QuickBooksTransport> transport = source();
        if (!transport) {
            run.FailureText = QuickBooksTransport::NotAvailableText();
            return false;
        }
        return QuickBooksImport(cTWK::Instance(), transport.get()).ImportFromQuickBooks(run);
    };
    link.connect = [source] {
        const std::shared_ptr<QuickBooksTransport> transport = source();
        if (!transport) {
            say(QuickBooksTransport::NotAvailableText());
            return;
        }
        QuickBooksImport(cTWK::Instance(), transport.get()).TestConnection();
    };
    return link;
}

void QuickBooksImport::TestConnection()
{
    BusyGuard busy;
    cQuickBooks qb(transport_);
    WorkingFiles cleanup {qb};
    if (!qb.GetQuickBooksSession()) {
        qb.Reset();
        say(QStringLiteral("Failed to connect!"));
        return;
    }
    const QString vendors = qb.GetVendorData();
    if (!qb.LastError.isEmpty()) {
        say(QStringLiteral("Failed to Quickbooks. Error:") + qb.LastError);
        StatusReporter::current().SetStatusText(QString());
        return;
    }
    say(vendors);
    const QString year = twk_.CurrentCompany.FormYear;
    const QString detail
        = qb.Get1099Detail(year + QStringLiteral("-01-01"), year + QStringLiteral("-12-31"), QString());
    if (!qb.LastError.isEmpty()) {
        say(QStringLiteral("Failed to Quickbooks. Error:") + qb.LastError);
        StatusReporter::current().SetStatusText(QString());
        return;
    }
    say(detail);
    if (!qb.Reset())
        say(QStringLiteral("Filaed to reset!"));
}

bool QuickBooksImport::ImportFromQuickBooks(RecipientImport& run)
{
    imported_ = 0;
    withoutTaxID_.clear();
    noEligibleVendor_ = false;
    StatusReporter& status = StatusReporter::current();
    cQuickBooks qb(transport_);
    WorkingFiles cleanup {qb};
    auto giveUp = [&](const QString& message) {
        if (!message.isEmpty())
            say(message);
        qb.Reset();
        return false;
    };

    if (!qb.GetQuickBooksSession())
        return giveUp(QString());
    status.SetStatusText(QStringLiteral("Fetching Vendor/Supplier Data..."));
    QString vendorReply = qb.GetVendorData();
    if (!qb.LastError.isEmpty())
        return giveUp(QStringLiteral("Unable to issue Vendor Query!"));
    status.SetStatusText(QStringLiteral("Filtering and storing..."));
    if (!qb.WriteAndChunk(vendorReply))
        return giveUp(QStringLiteral("Unable to process input XML!") + QLatin1Char('\n') + qb.LastError);
    vendorReply.clear();
    if (qb.LastChunks < 0) {
        noEligibleVendor_ = true;
        run.FailureText = QStringLiteral("QuickBooks lists no vendor eligible for 1099. Nothing was imported, and the "
                                         "1099-MISC recipients of the company are as they were.");
        return giveUp(QString());
    }

    const QString year = twk_.CurrentCompany.FormYear;
    status.SetStatusText(QStringLiteral("Fetching 1099 Detail Data..."));
    const QString detailReply
        = qb.Get1099Detail(year + QStringLiteral("-01-01"), year + QStringLiteral("-12-31"), QString());
    if (!qb.LastError.isEmpty())
        return giveUp(QStringLiteral("Unable to issue 1099 Detail Query!"));
    QString error;
    const std::optional<QuickBooksReport> report = QuickBooksReport::Parse(detailReply, &error);
    if (!report)
        return giveUp(error);
    status.SetStatusText(QStringLiteral("Fetching 1099 Mapping Data..."));
    const QString mappingReply = qb.Get1099Mapping();
    if (!qb.LastError.isEmpty())
        return giveUp(QStringLiteral("Unable to issue 1099 Mapping Query!"));
    const QList<QuickBooksMapping> mapping = QuickBooksReport::MappingEntries(mappingReply);

    status.SetStatusText(QStringLiteral("Processing Vendor Data..."));
    cValidator::ImportScope importing(cValidator::oValidator());
    const QString who = twk_.CurrentUser.UserID;
    const QString company = twk_.CurrentCompany.CompanyID;
    // A vendor already filed is compared on what the package gives of it.
    run.Compared.clear();
    for (const char* key : {"TaxID", "Name1", "Address1", "City", "State", "ZipCode"})
        run.Compared.append({FieldGroup::Recipient, QString::fromLatin1(key)});
    for (const Box& b : kBoxes)
        run.Compared.append({FieldGroup::Form, QString::fromLatin1(b.field)});
    for (int n = 0; n <= qb.LastChunks; ++n) {
        QFile f(qb.ChunkFile(n));
        if (!f.open(QIODevice::ReadOnly))
            return giveUp(QStringLiteral("Unable to process input XML!\n") + f.errorString());
        const std::optional<QList<QuickBooksVendor>> vendors
            = QuickBooksReport::Vendors(QString::fromUtf8(f.readAll()), &error);
        f.close();
        if (!vendors)
            return giveUp(QStringLiteral("Unable to process input XML!\n") + error);
        for (const QuickBooksVendor& v : *vendors) {
            const int seq = run.NextSeq();
            const QString now = Clock::stamp();
            cBatch batch = NewRecipient::BaseBatch(company, kForm, who, now);
            cRecipient& r = NewRecipient::Start(batch, seq);
            r.TaxID = v.value(QStringLiteral("VendorTaxIdent"));
            r.TINType = r.GetTINType();
            r.Name1 = v.value(QStringLiteral("Name"));
            const QString addr1 = v.value(QStringLiteral("VendorAddress.Addr1"));
            r.Address1 = addr1 == r.Name1 ? v.value(QStringLiteral("VendorAddress.Addr2")) : addr1;
            r.City = v.value(QStringLiteral("VendorAddress.City"));
            r.State = v.value(QStringLiteral("VendorAddress.State"));
            r.ZipCode = v.value(QStringLiteral("VendorAddress.PostalCode"));
            bool blank = true;
            for (const QString* s : {&r.TaxID, &r.Name1, &r.Name2, &r.Address1, &r.City, &r.State, &r.ZipCode})
                blank = blank && s->trimmed().isEmpty();
            if (blank)
                continue;
            // Without a tax identifier the vendor's part of the report cannot be told from the
            // others' and the return could not be filed: the vendor is named to the user instead.
            if (r.TaxID.trimmed().isEmpty()) {
                withoutTaxID_ << (r.Name1.trimmed().isEmpty() ? QStringLiteral("(no name)") : r.Name1.trimmed());
                continue;
            }

            // Keyed now, as the formatting reads its FormID; the write keys and stamps the
            // additional information.
            cIRSForm form = *cIRSForm::Create(kForm);
            RecipientKey::Of(r).KeyTo(form);
            bool qualifies = false;
            for (const Box& b : kBoxes) {
                const QString amount = report->GetVendorBoxAmount(r.TaxID, mapping, QLatin1String(b.key));
                const bool aboveZero = QuickBooksReport::Cents(amount) > 0;
                if (QLatin1String(b.field) == u"DirectSalesInd") {
                    if (aboveZero)
                        form.SetField(QString::fromLatin1(b.field), QStringLiteral("Y"));
                    continue;
                }
                form.SetField(QString::fromLatin1(b.field), amount);
                qualifies = qualifies || aboveZero;
            }
            if (!qualifies)
                continue;
            CopyStamps(form, r);
            r.IRSForm = std::move(form);
            cValidator::oValidator().FormatRecipientObject(batch);
            if (!NewRecipient::SetBarcode(r))
                return giveUp(QString());
            if (!run.WriteRecipient(batch)) {
                return giveUp(QString());
            }
            imported_ = run.Count();
        }
    }
    if (!withoutTaxID_.isEmpty())
        run.ClosingNotes << QStringLiteral("These vendors have no tax ID in QuickBooks and were not imported:\n")
                + withoutTaxID_.join(QLatin1Char('\n'));
    if (!qb.Reset())
        say(QStringLiteral("Unable to reset QuickBooks Session. Your recipient data likely imported, however, you may "
                           "wish to restart Tarnwick to force the QuickBooks Session Closed."));
    return true;
}
