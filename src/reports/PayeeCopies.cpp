#include "reports/PayeeCopies.h"

#include <array>
#include <string_view>

namespace PayeeCopies {
namespace {

struct Row
{
    std::string_view formId;
    std::string_view copy;
    Holder holder;
};

constexpr Holder P = Holder::Payee, F = Holder::Filer, S = Holder::State;

// Every copy the copy tables offer, in any form year. The filer's copy of most forms is C; the
// forms whose payee keeps a second copy (1098-C, 1099-LTC's insured, 1099-R and W-2G's records
// copy C) and the state copies 1 and 2 are the ones to mind.
constexpr auto kRows = std::to_array<Row>({
    {"1042S", "C", P},
    {"1042S", "D", P},
    {"1042S", "E", F},
    {"1042S", "S", P},
    {"1097BTC", "B", P},
    {"1097BTC", "C", F},
    {"1098", "B", P},
    {"1098", "C", F},
    {"1098C", "B", P},
    {"1098C", "C", P},
    {"1098C", "D", F},
    {"1098E", "B", P},
    {"1098E", "C", F},
    {"1098T", "B", P},
    {"1098T", "C", F},
    {"1099A", "B", P},
    {"1099A", "C", F},
    {"1099B", "B", P},
    {"1099B", "S", P},
    {"1099B", "C", F},
    {"1099C", "B", P},
    {"1099C", "C", F},
    {"1099CAP", "B", P},
    {"1099CAP", "C", F},
    {"1099DIV", "B", P},
    {"1099DIV", "C", F},
    {"1099G", "B", P},
    {"1099G", "C", F},
    {"1099H", "B", P},
    {"1099H", "C", F},
    {"1099INT", "B", P},
    {"1099INT", "C", F},
    {"1099K", "B", P},
    {"1099K", "C", F},
    {"1099LTC", "B", P},
    {"1099LTC", "C", P},
    {"1099LTC", "D", F},
    {"1099MISC", "1", S},
    {"1099MISC", "B", P},
    {"1099MISC", "2", S},
    {"1099MISC", "C", F},
    {"1099OID", "B", P},
    {"1099OID", "C", F},
    {"1099PATR", "B", P},
    {"1099PATR", "C", F},
    {"1099Q", "B", P},
    {"1099Q", "C", F},
    {"1099R", "1", S},
    {"1099R", "B", P},
    {"1099R", "C", P},
    {"1099R", "2", S},
    {"1099R", "D", F},
    {"1099R", "S", P},
    {"1099S", "B", P},
    {"1099S", "C", F},
    {"1099SA", "B", P},
    {"1099SA", "C", F},
    {"5498", "B", P},
    {"5498", "C", F},
    {"5498ESA", "B", P},
    {"5498ESA", "C", F},
    {"5498SA", "B", P},
    {"5498SA", "C", F},
    {"W2G", "1", S},
    {"W2G", "B", P},
    {"W2G", "2", S},
    {"W2G", "C", P},
    {"W2G", "D", F},
    {"3921", "B", P},
    {"3921", "C", F},
    {"3921", "D", F},
    {"3922", "B", P},
    {"3922", "C", F},
});

std::string_view view(const QString& text, QByteArray& storage)
{
    storage = text.toLatin1();
    return {storage.constData(), std::size_t(storage.size())};
}

// The series whose payee statements may carry a shortened number. The 1098-C's copies are a
// donor's acknowledgment; 1042-S, 1097-BTC, W-2G, 3921 and 3922 are not in these series.
bool InMaskableSeries(const QString& sFormID)
{
    if (sFormID == u"1098C")
        return false;
    return sFormID.startsWith(u"1098") || sFormID.startsWith(u"1099") || sFormID.startsWith(u"5498");
}

const Row* find(const QString& sFormID, const QString& sCopy)
{
    QByteArray form, copy;
    const std::string_view f = view(sFormID, form), c = view(sCopy, copy);
    for (const Row& r : kRows)
        if (r.formId == f && r.copy == c)
            return &r;
    return nullptr;
}

} // namespace

Holder HolderOf(const QString& sFormID, const QString& sCopy)
{
    const Row* r = find(sFormID, sCopy);
    return r ? r->holder : Holder::Filer;
}

bool Listed(const QString& sFormID, const QString& sCopy)
{
    return find(sFormID, sCopy) != nullptr;
}

bool MayMaskTaxID(const QString& sFormID, const QString& sCopy, const QString& sTinType)
{
    bool ok = false;
    // Only an individual's number (SSN, ITIN, ATIN) may be shortened; "02" is type 2 as well.
    const double type = sTinType.trimmed().toDouble(&ok);
    return ok && type == 2 && InMaskableSeries(sFormID) && HolderOf(sFormID, sCopy) == Holder::Payee;
}

QStringList CopiesOnPage(const QString& sReportName)
{
    // "<year>_<FormID>_<ending>"
    const QString ending = sReportName.section(u'_', 2);
    if (ending == u"CopyBC")
        return {QStringLiteral("B"), QStringLiteral("C")};
    if (ending == u"CopyBC2")
        return {QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("2")};
    if (ending == u"CopyC2andAddress")
        return {QStringLiteral("C"), QStringLiteral("2")};
    if (ending == u"CopyBAndInstr")
        return {QStringLiteral("B")};
    if (ending == u"Instructions")
        return {QStringLiteral("S")};
    if (ending.size() == 5 && ending.startsWith(u"Copy"))
        return {ending.right(1)};
    return {};
}

} // namespace PayeeCopies
