#include "validation/FiledRecipients.h"

#include "app/CryptoPrimitives.h"
#include "app/DbConnection.h"
#include "app/PreparedStatements.h"
#include "app/SqlDialect.h"
#include "data/FieldCipher.h"
#include "data/PayeeAccount.h"
#include "data/RecipientColumns.h"
#include "data/RecipientFiling.h"
#include "data/cRecipient.h"
#include "data/cTWK.h"
#include "forms/FormCatalogue.h"
#include "validation/DecimalText.h"
#include "validation/cValidator.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <algorithm>

namespace {

// The recipient's own fields an import fills, by the names its mapping gives them.
constexpr auto kRecipientFields = [] {
    std::array<std::pair<const char*, QString cRecipient::*>, RecipientColumns::kTyped.size()> out {};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = {RecipientColumns::kTyped[i].name, RecipientColumns::kTyped[i].field};
    return out;
}();

// The fields the field cipher protects: stored enciphered on a row marked "Y".
bool IsProtected(const QString& key)
{
    return RecipientColumns::Enciphered(key);
}

// The label of a key in a "Key|Label//Key|Label" list; the key itself when it has none.
QString LabelOf(const QString& list, const QString& key)
{
    for (const QString& entry : list.split(QStringLiteral("//"))) {
        const qsizetype bar = entry.indexOf(u'|');
        if (bar > 0 && entry.left(bar).trimmed() == key)
            return entry.mid(bar + 1).trimmed();
    }
    return key;
}

// Two values of a field are the same when they stand for the same: amounts by their cents, blank
// as zero; a TIN by its digits; anything else as the field's rule formats it (a blank indicator is "N", a date
// "MM/DD/YYYY"), without regard to case or the blanks around it.
bool SameValue(
    const QString& section, const FiledRecipients::Field& field, const QString& a, const QString& b, bool amount)
{
    if (amount)
        return DecimalText::Read(a).toCents() == DecimalText::Read(b).toCents();
    if (field.group == FieldGroup::Recipient && field.key == u"AccountNum")
        return PayeeAccount::Same(a, b);
    if (field.group == FieldGroup::Recipient && field.key == u"TaxID")
        return FiledPayees::Digits(a) == FiledPayees::Digits(b);
    const cValidator& validator = cValidator::oValidator();
    const QString formatted[] = {
        validator.FormatField(section, field.key, a.trimmed()), validator.FormatField(section, field.key, b.trimmed())};
    return formatted[0].trimmed().compare(formatted[1].trimmed(), Qt::CaseInsensitive) == 0;
}

// The rows of a statement: on a kept statement when the reader gives `statements` (the query is
// that one's), else on a query of its own in `own`; nullptr, with *error, when it fails.
QSqlQuery* Select(DbConnection& db, const SqlStatement& st, PreparedStatements* statements,
    std::optional<QSqlQuery>& own, DbError* error)
{
    if (statements)
        return statements->select(db, st, error);
    own = db.select(st, error);
    return own ? &*own : nullptr;
}

} // namespace

QList<FiledRecipients::Field> FiledRecipients::RecipientFields()
{
    QList<Field> fields;
    for (const auto& [key, member] : kRecipientFields)
        fields.append({FieldGroup::Recipient, QString::fromLatin1(key)});
    return fields;
}

QString cRecipient::*FiledRecipients::RecipientMember(const QString& key)
{
    for (const auto& [name, member] : kRecipientFields)
        if (key == QLatin1String(name))
            return member;
    return nullptr;
}

QString FiledRecipients::Value(const cRecipient& r, const Field& field)
{
    if (field.group == FieldGroup::Recipient) {
        QString cRecipient::*member = RecipientMember(field.key);
        return member ? r.*member : QString();
    }
    if (field.group == FieldGroup::Form)
        return r.IRSForm ? r.IRSForm->Field(QStringView(field.key)).value_or(QString()) : QString();
    const QString* misc = r.MiscInfo.Field(field.key);
    return misc ? *misc : QString();
}

std::optional<FiledRecipients> FiledRecipients::Read(DbConnection& db, const FieldCipher* cipher,
    const QString& companyID, const QString& formID, const QList<Field>& compared, DbError* error,
    PreparedStatements* statements)
{
    const std::optional<QStringList> companies = PayerCompanies(db, companyID, error);
    if (!companies)
        return std::nullopt;
    return ReadCompanies(db, cipher, *companies, formID, compared, error, statements);
}

QString FiledRecipients::PayerKey(
    const QString& companyID, const QString& taxID, const QString& formYear, const QString& recordType)
{
    return FiledPayees::PayerKey(companyID, FiledPayees::PayerOf(taxID, formYear, recordType));
}

QString FiledRecipients::SeqName(int seq, const QString& formID, const QString& batchID)
{
    QString text = QStringLiteral("Seq ") + QString::number(seq);
    if (!batchID.isEmpty() && batchID != cTWK::GetRecipVar(formID, QStringLiteral("BatchID")))
        text += QStringLiteral(" of batch ") + batchID;
    return text;
}

QString FiledRecipients::FiledAs(int seq, const QString& companyID, const QString& orderID, bool gone,
    const QString& ownCompanyID, const QString& formID, const QString& batchID)
{
    QString text = orderID.isEmpty() ? QString() : QStringLiteral("with order ") + orderID + u' ';
    text += QStringLiteral("as ") + SeqName(seq, formID, batchID);
    if (companyID != ownCompanyID)
        text += QStringLiteral(" of company ") + companyID;
    if (gone)
        text += QStringLiteral(", deleted since");
    return text;
}

std::optional<QStringList> FiledRecipients::PayerCompanies(DbConnection& db, const QString& companyID, DbError* error)
{
    std::optional<QSqlQuery> q = db.select({QStringLiteral("SELECT \"CompanyID\", \"TaxID\", \"FormYear\", "
                                                           "\"RecordType\" FROM \"Company\" ORDER BY \"CompanyID\""),
                                               {}},
        error);
    if (!q)
        return std::nullopt;
    QList<std::pair<QString, QString>> keys;
    QString own;
    while (q->next()) {
        const QString id = q->value(0).toString();
        const QString key = PayerKey(id, q->value(1).toString(), q->value(2).toString(), q->value(3).toString());
        if (id == companyID)
            own = key;
        keys.append({id, key});
    }
    QStringList companies = {companyID};
    if (own.isEmpty())
        return companies;
    for (const auto& [id, key] : std::as_const(keys))
        if (key == own && id != companyID)
            companies << id;
    return companies;
}

bool FiledRecipients::SameAccount(const QString& a, const QString& b)
{
    return a.trimmed().isEmpty() || b.trimmed().isEmpty() || PayeeAccount::Same(a, b);
}

QList<FiledRecipients::Field> FiledRecipients::AllFields(const QString& formID)
{
    QList<Field> fields = RecipientFields();
    if (const FormEntry* form = FormCatalogue::find(QStringView(formID)))
        for (const FormField& f : form->fields)
            fields.append({FieldGroup::Form, FormCatalogue::toQString(f.key)});
    for (int line = 1; line <= cMiscInfo::kLines; ++line)
        for (const char* kind : {"Date", "Data", "Amt"})
            fields.append({FieldGroup::Misc, QString::fromLatin1(kind) + QString::number(line)});
    return fields;
}

QByteArray FiledRecipients::Digest(const cRecipient& r, const QString& formID, const QList<Field>& compared)
{
    return Digester(formID, compared)(r);
}

FiledRecipients::Digester::Digester(const QString& formID, const QList<Field>& compared)
{
    const FormEntry* form = FormCatalogue::find(QStringView(formID));
    parts_.reserve(std::size_t(compared.size()));
    for (const Field& f : compared) {
        Part part {f};
        const FormField* formField = f.group == FieldGroup::Form && form ? form->field(f.key.toStdString()) : nullptr;
        if ((formField && formField->amount)
            || (f.group == FieldGroup::Misc && f.key.startsWith(QStringLiteral("Amt"))))
            part.kind = Kind::Amount;
        else if (f.group == FieldGroup::Recipient && f.key == u"AccountNum")
            part.kind = Kind::Account;
        else if (f.group == FieldGroup::Recipient && f.key == u"TaxID")
            part.kind = Kind::Tin;
        if (f.group == FieldGroup::Recipient)
            part.member = RecipientMember(f.key);
        parts_.push_back(std::move(part));
    }
}

QByteArray FiledRecipients::Digester::operator()(const cRecipient& r) const
{
    // The values are those of recipients formatted as they are stored (an import formats each row
    // before it is compared), so a blank indicator is already "N" and a date "MM/DD/YYYY".
    // Every row of an import is digested: the values are joined into one text, in the order of
    // the compared fields (the same for every row digested against another), and hashed once.
    QString joined;
    joined.reserve(256);
    for (const Part& part : parts_) {
        const QString value = part.field.group == FieldGroup::Recipient ? (part.member ? r.*part.member : QString())
                                                                        : Value(r, part.field);
        switch (part.kind) {
        case Kind::Amount:
            joined += QString::number(DecimalText::Read(value).toCents());
            break;
        case Kind::Account:
            joined += PayeeAccount::Key(value);
            break;
        case Kind::Tin:
            joined += FiledPayees::Digits(value);
            break;
        case Kind::Text: {
            const QStringView text = QStringView(value).trimmed();
            const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
            if (!ascii) {
                joined += text.toString().toUpper();
                break;
            }
            // Upper-cased where it lands, without a character-by-character append.
            const qsizetype from = joined.size();
            joined += text;
            for (QChar *c = joined.data() + from, *end = joined.data() + joined.size(); c != end; ++c)
                if (*c >= u'a' && *c <= u'z')
                    *c = QChar(c->unicode() - 32);
            break;
        }
        }
        joined += u'\x1f';
    }
    return CryptoPrimitives::sha256(joined.toUtf8());
}

std::optional<FiledRecipients> FiledRecipients::ForForm(const QString& formID, const FormEntry** form, DbError* error)
{
    *form = FormCatalogue::find(QStringView(formID));
    if (!*form) {
        if (error)
            *error = DbError::own(formID + QStringLiteral(" is not one of the program's forms."));
        return std::nullopt;
    }
    FiledRecipients filed;
    filed.formID_ = formID;
    return filed;
}

std::optional<FiledRecipients> FiledRecipients::ReadCompanies(DbConnection& db, const FieldCipher* cipher,
    const QStringList& companyIDs, const QString& formID, const QList<Field>& compared, DbError* error,
    PreparedStatements* statements, const QList<FiledPayees::Payer>& payers)
{
    const FormEntry* form = nullptr;
    std::optional<FiledRecipients> read = ForForm(formID, &form, error);
    if (!read)
        return std::nullopt;
    FiledRecipients& filed = *read;

    // The compared fields this form has, each read from its own table under an alias; names
    // come from the catalogue and the record classes, never from the file.
    QStringList columns
        = {QStringLiteral("R.\"Seq\""), QStringLiteral("R.\"TaxID\""), QStringLiteral("R.\"Encrypted\""),
            QStringLiteral("R.\"AccountNum\""), QStringLiteral("R.\"CompanyID\""), QStringLiteral("R.\"BatchID\"")};
    bool detail = false;
    bool misc = false;
    const cMiscInfo blankMisc;
    for (const Field& f : compared) {
        QString caption;
        bool amount = false;
        if (f.group == FieldGroup::Recipient && RecipientMember(f.key)) {
            columns << QStringLiteral("R.") + SqlDialect::quote(f.key);
            caption = LabelOf(cRecipient::GetImportFieldNames(), f.key);
        } else if (f.group == FieldGroup::Form && form->field(f.key.toStdString())) {
            const FormField& field = *form->field(f.key.toStdString());
            columns << QStringLiteral("D.") + SqlDialect::quote(f.key);
            const QString label = FormCatalogue::toQString(field.importLabel);
            caption = label.isEmpty() ? f.key : label + u'-' + f.key;
            amount = field.amount;
            detail = true;
        } else if (f.group == FieldGroup::Misc && blankMisc.Field(f.key)) {
            columns << QStringLiteral("E.") + SqlDialect::quote(f.key);
            caption = f.key;
            amount = f.key.startsWith(QStringLiteral("Amt"));
            misc = true;
        } else {
            continue;
        }
        if (filed.compared_.contains(f))
            continue;
        filed.compared_ << f;
        filed.captions_ << caption;
        filed.amounts_ << amount;
    }
    // A column asked for twice (a field mapped from two columns) is read once.
    columns.removeDuplicates();

    const auto joinOn = [](const QString& alias) {
        QStringList on;
        for (const char* key : {"CompanyID", "FormID", "BatchID", "Seq"})
            on << QStringLiteral("%1.\"%2\" = R.\"%2\"").arg(alias, QLatin1String(key));
        return on.join(QStringLiteral(" AND "));
    };
    QString sql
        = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM \"Recipient\" R");
    if (detail)
        sql += QStringLiteral(" LEFT JOIN ") + SqlDialect::quote(FormCatalogue::toQString(form->detailTable))
            + QStringLiteral(" D ON ") + joinOn(QStringLiteral("D"));
    if (misc)
        sql += QStringLiteral(" LEFT JOIN \"MiscInfo\" E ON ") + joinOn(QStringLiteral("E"));
    QStringList marks;
    QVariantList binds;
    for (const QString& id : companyIDs) {
        marks << QStringLiteral("?");
        binds << id;
    }
    // The filed originals of every batch of the form: a program document may bring them in a batch
    // other than the base batch, and the send files what any batch holds.
    sql += QStringLiteral(" WHERE R.\"CompanyID\" IN (") + marks.join(QStringLiteral(", "))
        + QStringLiteral(") AND R.\"FormID\" = ? AND ") + RecipientFiling::Filed(QStringLiteral("R"))
        + QStringLiteral(" ORDER BY R.\"Seq\", R.\"CompanyID\", R.\"BatchID\"");
    binds << formID;
    if (companyIDs.isEmpty() && payers.isEmpty())
        return read;
    if (!companyIDs.isEmpty()) {
        std::optional<QSqlQuery> own;
        QSqlQuery* q = Select(db, {sql, binds}, statements, own, error);
        if (!q)
            return std::nullopt;
        // A kept statement gives up its rows on every way out.
        const auto done = qScopeGuard([q] { q->finish(); });

        // Where each compared field stands in the row.
        QList<int> places;
        for (const Field& f : std::as_const(filed.compared_)) {
            const QString alias = f.group == FieldGroup::Recipient ? QStringLiteral("R.")
                : f.group == FieldGroup::Form                      ? QStringLiteral("D.")
                                                                   : QStringLiteral("E.");
            places << int(columns.indexOf(alias + SqlDialect::quote(f.key)));
        }
        while (q->next())
            if (!filed.addRow(*q, cipher, places, *form, error))
                return std::nullopt;
    }

    // What the payer filed whose rows are gone: by the payers of the companies (normally one), or
    // under the companies themselves.
    QList<FiledPayees::Payer> ledgerPayers = payers;
    if (!companyIDs.isEmpty()) {
        std::optional<QSqlQuery> q = db.select({QStringLiteral("SELECT \"TaxID\", \"FormYear\", \"RecordType\" FROM "
                                                               "\"Company\" WHERE \"CompanyID\" IN (")
                                                       + marks.join(QStringLiteral(", ")) + u')',
                                                   binds.mid(0, companyIDs.size())},
            error);
        if (!q)
            return std::nullopt;
        while (q->next()) {
            const FiledPayees::Payer p
                = FiledPayees::PayerOf(q->value(0).toString(), q->value(1).toString(), q->value(2).toString());
            if (!ledgerPayers.contains(p))
                ledgerPayers << p;
        }
    }
    const std::optional<QList<FiledPayees::Entry>> ledger
        = FiledPayees::Read(db, formID, ledgerPayers, companyIDs, error);
    if (!ledger || !filed.addLedger(*ledger, cipher, *form, error))
        return std::nullopt;
    return read;
}

SqlStatement FiledRecipients::PayeeStatement(
    const FieldCipher* cipher, const QString& companyID, const QString& formID, const QString& taxID)
{
    // The TIN's filed rows of every company, found by the index of filed rows by TIN (which holds
    // none of the pending rows), each with its company's payer columns and the company's own
    // beside them: one statement, whatever the form holds. An enciphered row holds the cipher text
    // of its TIN, which the deterministic cipher gives again. The TIN as given and its digits are
    // asked for; a filed row that writes it otherwise the ledger finds by its digits.
    const QString tin = taxID.trimmed();
    QStringList tins {tin};
    if (const QString digits = FiledPayees::Digits(tin); digits != tin)
        tins << digits;
    QVariantList binds {companyID};
    for (const QString& t : std::as_const(tins))
        binds << t << (cipher ? cipher->Encrypt(t) : t);
    binds << formID;
    return {
        QStringLiteral("SELECT R.\"Seq\", R.\"TaxID\", R.\"Encrypted\", R.\"AccountNum\", R.\"CompanyID\", "
                       "R.\"BatchID\", C.\"TaxID\", C.\"FormYear\", C.\"RecordType\", O.\"TaxID\", O.\"FormYear\", "
                       "O.\"RecordType\" FROM \"Recipient\" R JOIN \"Company\" C ON C.\"CompanyID\" = R.\"CompanyID\" "
                       "JOIN \"Company\" O ON O.\"CompanyID\" = ? WHERE R.\"TaxID\" IN (")
            + QStringLiteral("?, ").repeated(binds.size() - 2).chopped(2)
            + QStringLiteral(") AND R.\"FormID\" = ? AND ") + RecipientFiling::Filed(QStringLiteral("R"))
            + QStringLiteral(" ORDER BY R.\"Seq\", R.\"CompanyID\", R.\"BatchID\""),
        binds};
}

std::optional<FiledRecipients> FiledRecipients::ReadPayee(DbConnection& db, const FieldCipher* cipher,
    const QString& companyID, const QString& formID, const QString& taxID, DbError* error,
    PreparedStatements* statements)
{
    const FormEntry* form = nullptr;
    std::optional<FiledRecipients> filed = ForForm(formID, &form, error);
    if (!filed)
        return std::nullopt;
    if (taxID.trimmed().isEmpty())
        return filed;
    // Without the session's key no enciphered row could be compared: the validation run, which
    // reads every filed row, refuses to pass the form then.
    {
        std::optional<QSqlQuery> own;
        QSqlQuery* q = Select(db, PayeeStatement(cipher, companyID, formID, taxID), statements, own, error);
        if (!q)
            return std::nullopt;
        const auto done = qScopeGuard([q] { q->finish(); });
        while (q->next()) {
            // The payer's companies, as PayerCompanies tells them.
            const QString rowCompany = q->value(4).toString();
            const QString payer
                = PayerKey(companyID, q->value(9).toString(), q->value(10).toString(), q->value(11).toString());
            if (rowCompany != companyID
                && PayerKey(rowCompany, q->value(6).toString(), q->value(7).toString(), q->value(8).toString())
                    != payer)
                continue;
            if (!filed->addRow(*q, cipher, {}, *form, error))
                return std::nullopt;
        }
    }
    // The ledger's rows of the TIN, found by the index of its digits.
    const std::optional<QList<FiledPayees::Entry>> ledger
        = FiledPayees::ReadPayee(db, formID, companyID, taxID, cipher, error, statements);
    if (!ledger || !filed->addLedger(*ledger, cipher, *form, error))
        return std::nullopt;
    return filed;
}

bool FiledRecipients::addRow(
    const QSqlQuery& q, const FieldCipher* cipher, const QList<int>& places, const FormEntry& form, DbError* error)
{
    const int seq = q.value(0).toInt();
    const bool enciphered = q.value(2).toString() == u"Y";
    const auto text = [&](int column, bool protectedField) {
        return Clear(q.value(column).toString(), enciphered && protectedField, cipher, seq, form, error);
    };
    const std::optional<QString> taxID = text(1, true);
    if (!taxID)
        return false;
    Row row;
    row.companyID = q.value(4).toString();
    row.batchID = q.value(5).toString();
    row.seq = seq;
    row.accountNum = q.value(3).toString().trimmed();
    row.accountKey = PayeeAccount::Key(row.accountNum);
    for (qsizetype i = 0; i < compared_.size(); ++i) {
        const Field& f = compared_.at(i);
        const std::optional<QString> value = text(places.at(i), f.group == FieldGroup::Recipient && IsProtected(f.key));
        if (!value)
            return false;
        if (i > 0)
            row.values += kSeparator;
        row.values += QString(*value).replace(kSeparator, u' ');
    }
    rows_.append(std::move(row));
    index(*taxID);
    return true;
}

std::optional<QString> FiledRecipients::Clear(
    const QString& stored, bool enciphered, const FieldCipher* cipher, int seq, const FormEntry& form, DbError* error)
{
    if (!enciphered || stored.isEmpty())
        return stored;
    if (std::optional<QString> clear = cipher ? cipher->Decrypt(stored) : std::nullopt)
        return clear;
    if (error)
        *error = DbError::own(QStringLiteral("The filed recipient %1 of form %2 cannot be deciphered with the "
                                             "current encryption password, so the payees filed cannot be "
                                             "compared.")
                                  .arg(seq)
                                  .arg(FormCatalogue::toQString(form.caption)));
    return std::nullopt;
}

void FiledRecipients::index(const QString& taxID)
{
    // A recipient without a TIN is no payee anything could be matched to.
    const QString key = FiledPayees::Digits(taxID);
    if (!key.isEmpty())
        byTaxID_[key].append(int(rows_.size() - 1));
}

bool FiledRecipients::addLedger(
    const QList<FiledPayees::Entry>& entries, const FieldCipher* cipher, const FormEntry& form, DbError* error)
{
    for (const FiledPayees::Entry& e : entries) {
        const std::optional<QString> taxID = Clear(e.payeeTIN, e.encrypted, cipher, e.seq, form, error);
        if (!taxID)
            return false;
        // The filed row read already is this payee as it stands.
        if (e.recipientStands) {
            const QList<int> same = byTaxID_.value(FiledPayees::Digits(*taxID));
            if (std::any_of(same.begin(), same.end(), [&](int i) {
                    const Row& r = rows_.at(i);
                    return !r.ledgerOnly && r.companyID == e.companyID && r.batchID == e.batchID && r.seq == e.seq;
                }))
                continue;
        }
        Row row;
        row.companyID = e.companyID;
        row.batchID = e.batchID;
        row.seq = e.seq;
        row.accountNum = e.account.trimmed();
        row.accountKey = PayeeAccount::Key(row.accountNum);
        row.ledgerOnly = true;
        row.orderID = e.orderID;
        row.gone = !e.recipientStands;
        rows_.append(std::move(row));
        index(*taxID);
    }
    return true;
}

FiledRecipients::Match FiledRecipients::Row::match(const QString& formID) const
{
    return {companyID, seq, {}, accountNum, formID, ledgerOnly, orderID, gone, batchID};
}

QList<FiledRecipients::Difference> FiledRecipients::differences(const Row& filed, const cRecipient& r) const
{
    QList<Difference> out;
    const QStringList values = filed.values.split(kSeparator);
    for (qsizetype i = 0; i < compared_.size(); ++i) {
        const Field& field = compared_.at(i);
        const QString given = Value(r, field);
        const QString stored = values.value(i);
        const QString section = field.group == FieldGroup::Misc ? QStringLiteral("AddlInfo") : formID_;
        if (!SameValue(section, field, stored, given, amounts_.at(i)))
            out.append({captions_.at(i), stored.trimmed(), given.trimmed()});
    }
    return out;
}

std::optional<FiledRecipients::Match> FiledRecipients::Find(const cRecipient& r) const
{
    const auto it = byTaxID_.constFind(FiledPayees::Digits(r.TaxID));
    if (it == byTaxID_.constEnd())
        return std::nullopt;
    const QString account = PayeeAccount::Key(r.AccountNum);
    std::optional<Match> first;
    std::optional<Match> sameAccount;
    std::optional<Match> ledger; // known from the ledger alone: taken when no filed row matches
    for (const int index : *it) {
        const Row& row = rows_.at(index);
        // Two account numbers that differ in the file are two returns of the same payee.
        if (!account.isEmpty() && !row.accountKey.isEmpty() && account != row.accountKey)
            continue;
        Match m = row.match(formID_);
        if (row.ledgerOnly) {
            if (!ledger)
                ledger = std::move(m);
            continue;
        }
        m.differences = differences(row, r);
        if (m.differences.isEmpty())
            return m;
        if (!sameAccount && !account.isEmpty() && account == row.accountKey)
            sameAccount = m;
        if (!first)
            first = std::move(m);
    }
    return sameAccount ? sameAccount : first ? first : ledger;
}

std::optional<FiledRecipients::Match> FiledRecipients::UnderOtherAccount(const cRecipient& r) const
{
    const QString account = PayeeAccount::Key(r.AccountNum);
    const auto it = byTaxID_.constFind(FiledPayees::Digits(r.TaxID));
    if (account.isEmpty() || it == byTaxID_.constEnd())
        return std::nullopt;
    // A filed recipient the user can correct: one known from the ledger alone has no row here.
    for (const int index : *it) {
        const Row& row = rows_.at(index);
        if (!row.ledgerOnly && !row.accountKey.isEmpty() && row.accountKey != account)
            return row.match(formID_);
    }
    return std::nullopt;
}
