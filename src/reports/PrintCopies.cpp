#include "reports/PrintCopies.h"

#include "forms/FormCatalogue.h"
#include "reports/LeadingNumber.h"

namespace PrintCopies {
namespace {

const QString kBPayer = QStringLiteral("Copy B - For Payer");
const QString kBRecipient = QStringLiteral("Copy B - For Recipient");
const QString kCRecipient = QStringLiteral("Copy C - For Recipient");
const QString kCPayer = QStringLiteral("Copy C - For Payer");
const QString kInstructions = QStringLiteral("Instructions - Instructions for Recipient");

CopyList first(QStringList captions)
{
    return {std::move(captions), 0};
}

} // namespace

int YearNumber(const QString& sFormYear)
{
    return int(LeadingNumber(sFormYear));
}

CopyList Captions(const QString& sFormID, const QString& sFormYear)
{
    const QString id = sFormID.toUpper();
    const int y = YearNumber(sFormYear);
    if (id == u"1042S")
        return first({QStringLiteral("Copy C - For Recipient"), kInstructions, QStringLiteral("Copy D - For Recipient"),
            QStringLiteral("Copy E - For Witholding Agent")});
    if (id == u"1097BTC" || id == u"1098")
        return first({kBPayer, kCRecipient});
    if (id == u"1098C")
        return first({QStringLiteral("Copy B - For Donor"), QStringLiteral("Copy C - For Donor's Records"),
            QStringLiteral("Copy D - For Donee")});
    if (id == u"1098E")
        return first({QStringLiteral("Copy B - For Borrower"), kCRecipient});
    if (id == u"1098T")
        return first({QStringLiteral("Copy B - For Student"), QStringLiteral("Copy C - For Filer")});
    if (id == u"1099A")
        return first({QStringLiteral("Copy B - For Borrower"), QStringLiteral("Copy C - For Lender")});
    if (id == u"1099B") {
        QStringList c {kBRecipient};
        if (y > 2011)
            c << kInstructions;
        c << kCPayer;
        return first(c);
    }
    if (id == u"1099C")
        return first({QStringLiteral("Copy B - For Debtor"), QStringLiteral("Copy C - For Creditor")});
    if (id == u"1099CAP")
        return first({QStringLiteral("Copy B - For Shareholder"), QStringLiteral("Copy C - For Corporation")});
    for (const char* plain :
        {"1099DIV", "1099G", "1099H", "1099INT", "1099K", "1099OID", "1099PATR", "1099Q", "1099SA"})
        if (id == QLatin1String(plain))
            return first({kBRecipient, kCPayer});
    if (id == u"1099LTC")
        return first({QStringLiteral("Copy B - For Policyholder"), QStringLiteral("Copy C - For Insured"),
            QStringLiteral("Copy D - For Payer")});
    if (id == u"1099MISC")
        return {{QStringLiteral("Copy 1 - For State Tax Dept."), kBRecipient,
                    QStringLiteral("Copy 2 - For Recipient State Inc. Tax Ret."), kCPayer},
            1};
    if (id == u"1099R") {
        if (y > 2010 || y <= 0)
            return first({QStringLiteral("Copy BI - For Recipient"),
                QStringLiteral("Copy C2 - For Recipient's records"), QStringLiteral("Copy D - For Payer")});
        QStringList c {QStringLiteral("Copy 1 - For State/City/Local Tax Dept.")};
        if (y > 2009)
            c << QStringLiteral("Copy BC2 - For Recipient Combined")
              << QStringLiteral("Instructions - For Recipient Combined Instructions");
        c << kBRecipient << QStringLiteral("Copy 2 - For Recipient's Records")
          << QStringLiteral("Copy C - For Recipient State Inc. Tax Ret.") << QStringLiteral("Copy D - For Payer");
        return {c, 1};
    }
    if (id == u"1099S")
        return first({QStringLiteral("Copy B - For Transferor"), QStringLiteral("Copy C - For Filer")});
    if (id == u"5498")
        return first({QStringLiteral("Copy B - For Participant"), QStringLiteral("Copy C - For Trustee or Issuer")});
    if (id == u"5498ESA")
        return first({QStringLiteral("Copy B - For Beneficiary"), QStringLiteral("Copy C - For Trustee")});
    if (id == u"5498SA")
        return first({QStringLiteral("Copy B - For Participant"), QStringLiteral("Copy C - For Trustee")});
    if (id == u"W2G") {
        if (y > 2010 || y <= 0)
            return first({QStringLiteral("Copy BC - Copy B & C Combined"), QStringLiteral("Copy D - For Payer")});
        return {{QStringLiteral("Copy 1 - For State Tax Department"), QStringLiteral("Copy BC - Copy B & C Combined"),
                    QStringLiteral("Copy B - For Winner's Fed. Tax Ret."),
                    QStringLiteral("Copy 2 - For Winner's State Income Tax Ret."),
                    QStringLiteral("Copy C - For Winner's Records"), QStringLiteral("Copy D - For Payer")},
            1};
    }
    if (id == u"3921")
        return first({QStringLiteral("Copy B - Form Employee"), QStringLiteral("Copy C - For Corporation"),
            QStringLiteral("Copy D - For Transferor")});
    if (id == u"3922")
        return first({QStringLiteral("Copy B - Form Employee"), QStringLiteral("Copy C - For Corporation")});
    return {};
}

QString CopyCode(const QString& sCaption)
{
    const QString before = sCaption.section(u'-', 0, 0).trimmed().toUpper();
    return before.right(1);
}

QString ReportSuffix(const QString& sCaption, const QString& sFormID, const QString& sFormYear)
{
    const QString u = sCaption.toUpper().trimmed();
    const int y = YearNumber(sFormYear);
    const bool year2010 = y > 2009 && y <= 2010;
    const QString code = CopyCode(sCaption);
    const QString three = u.left(8).right(3);
    if (three == u"BC2" && year2010)
        return QStringLiteral("_CopyBC2");
    if (u.left(7).right(2) == u"BC" && year2010)
        return QStringLiteral("_CopyBC");
    if (u.left(12) == u"INSTRUCTIONS" && sFormID == u"1099R" && year2010)
        return QStringLiteral("_Instructions");
    const QString trimmed = three.trimmed();
    if (trimmed == u"BI" && sFormID == u"1099R")
        return QStringLiteral("_CopyBAndInstr");
    if (trimmed == u"C2" && sFormID == u"1099R")
        return QStringLiteral("_CopyC2andAddress");
    if (trimmed == u"BC" && sFormID == u"W2G")
        return QStringLiteral("_CopyBC");
    if ((sFormID == u"1042S" || sFormID == u"1099B") && code == u"S")
        return QStringLiteral("_Instructions");
    return QStringLiteral("_Copy") + code;
}

QString ReportName(const QString& sFormYear, const QString& sFormID, const QString& sCaption)
{
    return sFormYear + u'_' + sFormID + ReportSuffix(sCaption, sFormID, sFormYear);
}

QStringList ReportNames(const QString& sFormYear)
{
    QStringList names;
    for (const FormEntry& form : FormCatalogue::kForms) {
        const QString id = FormCatalogue::toQString(form.formId);
        for (const QString& caption : Captions(id, sFormYear).captions) {
            const QString name = ReportName(sFormYear, id, caption);
            if (!names.contains(name))
                names << name;
        }
    }
    return names;
}

QStringList ShippedYears()
{
    return {QStringLiteral("2009"), QStringLiteral("2010"), QStringLiteral("2011"), QStringLiteral("2012")};
}

} // namespace PrintCopies
