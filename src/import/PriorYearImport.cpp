#include "import/PriorYearImport.h"

#include "app/AppGlobals.h"
#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/Desktop.h"
#include "app/FieldCipherKey.h"
#include "app/PasswordVerifier.h"
#include "app/Prompter.h"
#include "app/SqlDialect.h"
#include "app/StatusReporter.h"
#include "app/TransactionScope.h"
#include "data/CardKey.h"
#include "data/EncryptionSwitch.h"
#include "data/NewRecipient.h"
#include "data/RecipientColumns.h"
#include "data/RecipientEncryption.h"
#include "data/RecipientFiling.h"
#include "data/RecipientKey.h"
#include "data/RowReader.h"
#include "data/SessionFieldCipher.h"
#include "data/UserAdmin.h"
#include "data/cTWK.h"
#include "fire/FireTransmitter.h"
#include "forms/FormCatalogue.h"
#include "import/FiledRowTally.h"
#include "import/PriorYearSource.h"
#include "import/PriorYearValues.h"
#include "import/RecipientImport.h"
#include "validation/FiledRecipients.h"
#include "validation/cValidator.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlField>
#include <QSqlRecord>
#include <array>
#include <functional>
#include <optional>

namespace {

const QString kErrorTitle = QStringLiteral("Import Prior Year Error");

// The fields of the 1098-C and W-2G forms that a pending form keeps. The 1098-C's vehicle year,
// make and model are not among them: the older form held them in one field.
const char* const k1098CFields[] = {"GrossProcFromSale", "ValueOfGoodsOrServ", "VehicleOrOthID", "VehicleDescrip",
    "DateOfContribution", "DateOfSale", "GoodsAndServices", "TransIndicator", "TransAftImpInd", "TransBelFMVInd",
    "IntangReligBenInd", "Deduct500orLessInd", "DoneeInd"};
const char* const kW2GFields[]
    = {"GrossWinnings", "FedIncomeTaxWith", "WinningsFIW", "TypeOfWagerCode", "DateWon", "TransactionNum", "Race",
        "Cashier", "Window", "FirstID", "SecondID", "StateIncTaxWith", "LocalIncTaxWith", "StatePayerStateNo"};

QString noticeText()
{
    return QStringLiteral("Your data contains untransmitted ") + sProgramYear
        + QStringLiteral(" 1098C or W2G data. I will import this information for you. Please be advised you must still "
                         "e-file this information ")
        + QStringLiteral("using the Transmit Screen. Please also be advised that each year the IRS file format "
                         "changes. Some fields cannot be automatically remapped. For 2012 ")
        + QStringLiteral("form 1098-C has split the Year, Make, and Model field into three seperate fields. Once the "
                         "import is complete you will need to adjust the imported data ")
        + QStringLiteral("to account for these changes. We, unfortunately, cannot import that information "
                         "automatically.");
}

// The value a copied column takes: a blank value is stored as NULL, anything else as read.
QVariant copiedValue(const QVariant& v)
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return SqlStatement::null();
    return v;
}

} // namespace

// The state of one run, all of it cleared at the start.
struct PriorYearImport::Run
{
    Run(cTWK& t, DbConnection& targetDb, DbConnection& sourceDb)
        : twk(t)
        , target(targetDb)
        , source(sourceDb)
        , who(t.CurrentUser.UserID)
    { }

    cTWK& twk;
    DbConnection& target;
    DbConnection& source;
    QString sourceEKey;
    QString sourceSalt;
    bool sourceSwitchOn = false;
    std::optional<QString> acceptedCode;
    bool encryptedData = false;
    bool noticeShown = false;
    int counter = 0;
    int seq = 0;
    // What came in, for the closing message.
    int companiesCarried = 0;
    int recipientsCarried = 0;
    QString who;
    // The recipients this database has filed (transmitted, corrected, correction copies): they
    // stay, with their companies, and a carried payee that is one of them is not carried again.
    struct KeptRow
    {
        QString companyID, formID, batchID;
        int seq = 0;
        std::array<QString, 4> fields; // TaxID, Name1, Name2, Address1 in the clear
    };
    QList<KeptRow> kept;
    QSet<QString> keptCompanies;
    bool keptEnciphered = false;
    // The payee TINs of the ledger of filed payees, each as stored (with its marker) and in the
    // clear: stored again as the kept recipients' are.
    struct LedgerTIN
    {
        QString stored;
        QString encrypted;
        QString clear;
    };
    QList<LedgerTIN> ledgerTINs;
    QHash<QString, FiledRecipients> filed; // by payer (FiledRecipients::PayerKey) and form
    QHash<QString, QString> payerOf; // a company here to its payer key
    FiledRowTally tally {QStringLiteral("in the prior year")};
    SessionFieldCipher sessionCipher;
    // The failure already told the user (cTWK and the barcode maker show their own messages).
    bool reported = false;
    DbError error;

    bool fail(const DbError& e)
    {
        error = e;
        return false;
    }
    bool failOwn(const QString& text) { return fail(DbError::own(text)); }

    void progress()
    {
        StatusReporter& status = StatusReporter::current();
        status.ProcessEvents();
        ++counter;
        status.SetStatusText(QStringLiteral("Imported ") + QString::number(counter) + QStringLiteral(" Records..."));
    }

    std::optional<QSqlQuery> read(const SqlStatement& st)
    {
        std::optional<QSqlQuery> q = source.select(st, &error);
        return q;
    }

    // The columns of a table of this database, as it names them.
    std::optional<QStringList> targetColumns(const QString& table)
    {
        std::optional<QSqlQuery> q = target.select(
            {QStringLiteral("SELECT * FROM ") + SqlDialect::quote(table) + QStringLiteral(" WHERE 1 = 0"), {}}, &error);
        if (!q)
            return std::nullopt;
        QStringList names;
        const QSqlRecord rec = q->record();
        for (int i = 0; i < rec.count(); ++i)
            names << rec.fieldName(i);
        return names;
    }

    // Copies the rows of a query on the prior year's database into the table of the same name
    // here, column by column under the source's names, each of which must be a column of this
    // table. adjust may change a value before it is stored; a row that carried, given the values
    // as they would be stored, turns down is not copied.
    bool copyRows(const QString& table, const SqlStatement& query,
        const std::function<void(const QString& column, QVariant& value)>& adjust = {},
        const std::function<bool(const QSqlRecord& row)>& carried = {})
    {
        const std::optional<QStringList> columns = targetColumns(table);
        if (!columns)
            return false;
        std::optional<QSqlQuery> rows = read(query);
        if (!rows)
            return false;
        const QSqlRecord shape = rows->record();
        QStringList quoted;
        QStringList marks;
        for (int i = 0; i < shape.count(); ++i) {
            const QString name = shape.fieldName(i);
            if (!columns->contains(name))
                return failOwn(QStringLiteral("The prior year's table ") + table + QStringLiteral(" has the column ")
                    + name + QStringLiteral(", which this database does not have."));
            quoted << SqlDialect::quote(name);
            marks << QStringLiteral("?");
        }
        const QString sql = QStringLiteral("INSERT INTO ") + SqlDialect::quote(table) + QStringLiteral(" (")
            + quoted.join(u',') + QStringLiteral(") VALUES (") + marks.join(u',') + u')';
        while (rows->next()) {
            QSqlRecord row = rows->record();
            for (int i = 0; i < row.count(); ++i) {
                QVariant v = row.value(i);
                // A text comes as entry would take it.
                if (v.typeId() == QMetaType::QString)
                    v = PriorYearValues::Cleaned(v.toString());
                if (adjust)
                    adjust(row.fieldName(i), v);
                row.setValue(i, v);
            }
            if (carried && !carried(row))
                continue;
            SqlStatement st {sql, {}};
            for (int i = 0; i < row.count(); ++i)
                st.binds << copiedValue(row.value(i));
            if (!target.exec(st, &error))
                return false;
        }
        return true;
    }

    // The Defaults rows become the prior year's, but for the rows that belong to this database:
    // the card number key (the orders' numbers here are stored under it), the operators'
    // processing keys and the FIRE transmitter details. Those stay as they are; the prior year's
    // rows of the same names are not carried, nor ever its card key, which opens no number here.
    // A prior year's name is judged as it would be stored, its control characters gone, so that
    // no name passes as another and is then stored as one of these.
    bool replaceDefaults()
    {
        std::optional<QSqlQuery> ids
            = target.select({QStringLiteral("SELECT \"DefaultID\" FROM \"Defaults\""), {}}, &error);
        if (!ids)
            return false;
        QVariantList kept;
        QSet<QString> notCarried {CardKey::kRow};
        while (ids->next())
            if (const QString id = ids->value(0).toString(); KeptByThisDatabase(id)) {
                kept << id;
                notCarried.insert(id);
            }
        ids.reset();
        const QString deleted = kept.isEmpty() ? QStringLiteral("1 = 1")
                                               : QStringLiteral("\"DefaultID\" NOT IN (")
                + QStringList(kept.size(), QStringLiteral("?")).join(u',') + u')';
        return target.exec({QStringLiteral("DELETE FROM \"Defaults\" WHERE ") + deleted, kept}, &error)
            && copyRows(QStringLiteral("Defaults"),
                {QStringLiteral("SELECT * FROM \"Defaults\" ORDER BY \"DefaultID\""), {}}, {},
                [&](const QSqlRecord& row) {
                    return !notCarried.contains(row.value(QStringLiteral("DefaultID")).toString());
                });
    }
    static bool KeptByThisDatabase(const QString& id)
    {
        return id == CardKey::kRow || id == QLatin1String(FireTransmitter::kDefaultID)
            || id.endsWith(UserAdmin::ProcessingKeyID(QString()));
    }

    static QString filedKey(const QString& companyID, const QString& formID)
    {
        return companyID + QChar(0x1f) + formID;
    }

    // Reads the recipients already filed here, deciphered with this session's key, before the
    // carried switch changes the key: what they are compared with, and what is stored again in
    // the carried switch's state once the run is through.
    bool readKept(const FieldCipher* cipher)
    {
        std::optional<QSqlQuery> q = target.select(
            {QStringLiteral("SELECT \"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", \"TaxID\", \"Name1\", \"Name2\", "
                            "\"Address1\", \"Encrypted\" FROM \"Recipient\" WHERE NOT (")
                    + RecipientFiling::Pending()
                    + QStringLiteral(") ORDER BY \"CompanyID\", \"FormID\", \"BatchID\", \"Seq\""),
                {}},
            &error);
        if (!q)
            return false;
        QSet<QString> forms;
        while (q->next()) {
            KeptRow row {
                q->value(0).toString(), q->value(1).toString(), q->value(2).toString(), q->value(3).toInt(), {}};
            const bool enciphered = q->value(8).toString() == u"Y";
            for (int i = 0; i < 4; ++i) {
                const QString stored = q->value(4 + i).toString();
                const std::optional<QString> clear = enciphered && !stored.isEmpty() && cipher
                    ? cipher->Decrypt(stored)
                    : std::optional<QString>(stored);
                if (!clear || (enciphered && !stored.isEmpty() && !cipher))
                    return failOwn(QStringLiteral("The filed recipient %1 of company %2, form %3, cannot be deciphered "
                                                  "with the current encryption password; nothing was imported.")
                                       .arg(row.seq)
                                       .arg(row.companyID, row.formID));
                row.fields[std::size_t(i)] = *clear;
            }
            keptEnciphered = keptEnciphered || enciphered;
            keptCompanies.insert(row.companyID);
            seq = std::max(seq, row.seq + 1);
            if (row.batchID == cTWK::GetRecipVar(row.formID, QStringLiteral("BatchID")))
                forms.insert(filedKey(row.companyID, row.formID));
            kept.append(std::move(row));
        }
        q.reset();
        std::optional<QSqlQuery> ledgerTIN = target.select(
            {QStringLiteral("SELECT DISTINCT \"PayeeTIN\", COALESCE(\"Encrypted\", 'N') FROM \"FiledPayees\""), {}},
            &error);
        if (!ledgerTIN)
            return false;
        while (ledgerTIN->next()) {
            LedgerTIN tin {ledgerTIN->value(0).toString(), ledgerTIN->value(1).toString(), {}};
            const std::optional<QString> clear = tin.encrypted != u"Y" ? std::optional(tin.stored)
                : cipher                                               ? cipher->Decrypt(tin.stored)
                                                                       : std::nullopt;
            if (!clear)
                return failOwn(QStringLiteral("A payee TIN of the record of filed payees cannot be deciphered with the "
                                              "current encryption password; nothing was imported."));
            tin.clear = *clear;
            keptEnciphered = keptEnciphered || tin.encrypted == u"Y";
            ledgerTINs.append(std::move(tin));
        }
        ledgerTIN.reset();
        // A payer is its TIN and filing year: the filed payees of all its companies here are one.
        std::optional<QSqlQuery> companies = target.select(
            {QStringLiteral("SELECT \"CompanyID\", \"TaxID\", \"FormYear\", \"RecordType\" FROM \"Company\""), {}},
            &error);
        if (!companies)
            return false;
        while (companies->next())
            payerOf.insert(companies->value(0).toString(),
                FiledRecipients::PayerKey(companies->value(0).toString(), companies->value(1).toString(),
                    companies->value(2).toString(), companies->value(3).toString()));
        companies.reset();
        QHash<QString, QStringList> payerForms; // payer and form to the companies that filed on it
        for (const QString& key : std::as_const(forms)) {
            const QString companyID = key.section(QChar(0x1f), 0, 0);
            const QString formID = key.section(QChar(0x1f), 1);
            payerForms[filedKey(payerOf.value(companyID, companyID), formID)] << companyID;
        }
        // A payer whose filed rows are gone, deleted with its company, filed all the same: its
        // ledger says on which forms.
        QHash<QString, FiledPayees::Payer> ledgerPayers;
        std::optional<QSqlQuery> ledger = target.select(
            {QStringLiteral("SELECT DISTINCT \"PayerTIN\", \"PayYear\", \"FormID\" FROM \"FiledPayees\" WHERE "
                            "\"PayerTIN\" <> ''"),
                {}},
            &error);
        if (!ledger)
            return false;
        while (ledger->next()) {
            const FiledPayees::Payer payer {ledger->value(0).toString(), ledger->value(1).toString()};
            const QString key = filedKey(FiledPayees::PayerKey(QString(), payer), ledger->value(2).toString());
            ledgerPayers.insert(key, payer);
            payerForms[key];
        }
        ledger.reset();
        for (auto it = payerForms.cbegin(); it != payerForms.cend(); ++it) {
            const auto payer = ledgerPayers.constFind(it.key());
            std::optional<FiledRecipients> f = FiledRecipients::ReadCompanies(target, cipher, it.value(),
                it.key().section(QChar(0x1f), 1), FiledRecipients::RecipientFields(), &error, nullptr,
                payer == ledgerPayers.cend() ? QList<FiledPayees::Payer>() : QList {*payer});
            if (!f)
                return false;
            filed.insert(it.key(), std::move(*f));
        }
        return true;
    }

    // Removes what the import replaces: the recipients not yet filed, with their form details,
    // and the companies with no filed recipient left (their batches and logos go with them; what
    // they filed stays in the ledger of filed payees, marked as a deleted company's).
    bool removeReplaced()
    {
        const QString noneLeft = QStringLiteral(" FROM \"Company\" WHERE NOT EXISTS (SELECT 1 FROM \"Recipient\" r "
                                                "WHERE r.\"CompanyID\" = \"Company\".\"CompanyID\")");
        if (!target.exec({QStringLiteral("DELETE FROM \"Recipient\" WHERE ") + RecipientFiling::Pending(), {}}, &error))
            return false;
        // The companies that go, named for the ledger, which marks what they filed by their ids.
        std::optional<QSqlQuery> going = target.select({QStringLiteral("SELECT \"CompanyID\"") + noneLeft, {}}, &error);
        if (!going)
            return false;
        QStringList gone;
        while (going->next())
            gone << going->value(0).toString();
        going.reset();
        if (!target.exec({QStringLiteral("DELETE") + noneLeft, {}}, &error))
            return false;
        for (const SqlStatement& st : FiledPayees::CompaniesGone(gone, who, Clock::stamp()))
            if (!target.exec(st, &error))
                return false;
        return RecipientImport::DeleteOrphanDetails(target, {}, {}, &error);
    }

    // Stores the kept recipients' protected fields the way the carried switch says (enciphered
    // under the carried key, or in the clear), so that every row opens with the session's key.
    bool restoreKept()
    {
        const FieldCipher* cipher = twk.RecipientCipher();
        if (!keptEnciphered && !cipher)
            return true;
        for (const KeptRow& row : std::as_const(kept)) {
            SqlStatement st {
                QStringLiteral("UPDATE \"Recipient\" SET \"TaxID\" = ?, \"Name1\" = ?, \"Name2\" = ?, "
                               "\"Address1\" = ?, \"Encrypted\" = ? WHERE \"CompanyID\" = ? AND \"FormID\" = ? "
                               "AND \"BatchID\" = ? AND \"Seq\" = ?"),
                {}};
            for (const QString& clear : row.fields)
                st.binds << (cipher && !clear.isEmpty() ? QVariant(cipher->Encrypt(clear)) : copiedValue(clear));
            st.binds << (cipher ? QStringLiteral("Y") : QStringLiteral("N")) << row.companyID << row.formID
                     << row.batchID << row.seq;
            if (!target.exec(st, &error))
                return false;
        }
        for (const LedgerTIN& tin : std::as_const(ledgerTINs))
            if (!target.exec(
                    {QStringLiteral("UPDATE \"FiledPayees\" SET \"PayeeTIN\" = ?, \"Encrypted\" = ?, "
                                    "\"PayeeDigits\" = ? WHERE \"PayeeTIN\" = ? AND COALESCE(\"Encrypted\", 'N') = ?"),
                        {cipher ? cipher->Encrypt(tin.clear) : tin.clear,
                            cipher ? QStringLiteral("Y") : QStringLiteral("N"),
                            FiledPayees::DigitsKey(tin.clear, cipher), tin.stored, tin.encrypted}},
                    &error))
                return false;
        return true;
    }

    bool carryCompanies()
    {
        std::optional<QSqlQuery> companies
            = read({QStringLiteral("SELECT \"CompanyID\", \"FormYear\", \"TaxID\", "
                                   "\"RecordType\" FROM \"Company\" ORDER BY \"CompanyID\""),
                {}});
        if (!companies)
            return false;
        QList<std::pair<QString, QString>> list;
        while (companies->next()) {
            const QString id = companies->value(0).toString();
            list.append({id, companies->value(1).toString()});
            // A company that filed here keeps its row; a carried one files for this program year.
            if (!keptCompanies.contains(id))
                payerOf.insert(id,
                    FiledRecipients::PayerKey(
                        id, companies->value(2).toString(), sProgramYear, companies->value(3).toString()));
        }
        for (const auto& [companyID, formYear] : list) {
            const auto programYear = [](const QString& column, QVariant& v) {
                if (column.toUpper() == u"FORMYEAR")
                    v = sProgramYear;
            };
            // A company that filed here stays as it filed.
            if (!keptCompanies.contains(companyID)) {
                if (!copyRows(QStringLiteral("Company"),
                        {QStringLiteral("SELECT * FROM \"Company\" WHERE \"CompanyID\" = ?"), {companyID}},
                        programYear))
                    return false;
                ++companiesCarried;
                progress();
            }
            if (!carryBatches(companyID, formYear))
                return false;
        }
        return true;
    }

    bool carryBatches(const QString& companyID, const QString& formYear)
    {
        std::optional<QSqlQuery> batches
            = read({QStringLiteral("SELECT \"FormID\", \"BatchID\", \"BatchName\", "
                                   "\"Description\" FROM \"Batch\" WHERE \"CompanyID\" = ? "
                                   "ORDER BY \"FormID\", \"BatchID\""),
                {companyID}});
        if (!batches)
            return false;
        struct BatchRow
        {
            QString formID, batchID, name, description;
        };
        QList<BatchRow> list;
        while (batches->next())
            list.append({batches->value(0).toString(), batches->value(1).toString(), batches->value(2).toString(),
                batches->value(3).toString()});
        for (const BatchRow& b : list) {
            // Only the base batches: correction batches stay behind with their recipients.
            if (b.batchID != cTWK::GetRecipVar(b.formID, QStringLiteral("BatchID")))
                continue;
            const std::optional<bool> here = keptCompanies.contains(companyID)
                ? batchHere(companyID, b.formID, b.batchID)
                : std::optional<bool>(false);
            if (!here)
                return false;
            if (!*here) {
                if (!copyRows(QStringLiteral("Batch"),
                        {QStringLiteral("SELECT * FROM \"Batch\" WHERE \"CompanyID\" = ? AND \"FormID\" = ? AND "
                                        "\"BatchID\" = ?"),
                            {companyID, b.formID, b.batchID}}))
                    return false;
                progress();
            }
            std::optional<QSqlQuery> recipients
                = read({QStringLiteral("SELECT * FROM \"Recipient\" WHERE \"CompanyID\" = ? "
                                       "AND \"BatchID\" = ? AND \"FormID\" = ? AND "
                                       "(\"CorrectedReturn\" NOT IN ('G', 'C', 'B-G', "
                                       "'B-GC') OR \"CorrectedReturn\" IS NULL) "
                                       "ORDER BY \"Seq\""),
                    {companyID, b.batchID, b.formID}});
            if (!recipients)
                return false;
            while (recipients->next()) {
                cBatch carrier;
                carrier.CompanyID = companyID;
                carrier.FormID = b.formID;
                carrier.BatchID = b.batchID;
                carrier.BatchName = b.name;
                carrier.Description = b.description;
                if (!carryRecipient(carrier, RowReader(recipients->record()), formYear))
                    return false;
            }
        }
        return true;
    }

    // The batch is one of a company kept here.
    std::optional<bool> batchHere(const QString& companyID, const QString& formID, const QString& batchID)
    {
        std::optional<QSqlQuery> q
            = target.select({QStringLiteral("SELECT 1 FROM \"Batch\" WHERE \"CompanyID\" = ? AND "
                                            "\"FormID\" = ? AND \"BatchID\" = ?"),
                                {companyID, formID, batchID}},
                &error);
        if (!q)
            return std::nullopt;
        return q->next();
    }

    // Asks once per run for the prior year's encryption password and proves it against that
    // database's own verifier; the session's key then becomes that database's key.
    bool acceptCode()
    {
        if (acceptedCode)
            return true;
        const QString code = Prompter::current()
                                 .input(QStringLiteral("Enter Encryption Code"),
                                     QStringLiteral("The database you selected is encrypted. Please enter your "
                                                    "encryption code to proceed with importing."),
                                     {}, true)
                                 .value_or(QString());
        const auto salt
            = QByteArray::fromBase64Encoding(sourceSalt.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (code.isEmpty() || !PasswordVerifier::check(code, sourceEKey) || !salt
            || salt.decoded.size() != FieldCipherKey::kSaltSize) {
            Prompter::current().info(
                QString(), QStringLiteral("Invalid Decryption Password. Unable to continue! Please try again."));
            reported = true;
            return false;
        }
        FieldCipherKey::open(code, salt.decoded);
        acceptedCode = code;
        // Stored the way the carried switch says: enciphered under the prior year's key.
        twk.SetFieldCipher(sourceSwitchOn ? &sessionCipher : nullptr);
        return true;
    }

    bool carryRecipient(cBatch& carrier, const RowReader& row, const QString& formYear)
    {
        const bool enciphered = row.Text(QStringLiteral("Encrypted")) == u"Y";
        if ((enciphered || sourceSwitchOn) && !acceptCode())
            return false;
        const QString now = Clock::stamp();
        carrier.WhoStamp = who;
        carrier.DateStamp = now;
        cRecipient& r = NewRecipient::Start(carrier, seq);
        for (const RecipientColumns::Entry& c : RecipientColumns::kEnciphered) {
            QString& field = r.*(c.field);
            const QString stored = row.Text(QLatin1String(c.name));
            if (!enciphered) {
                field = stored;
                continue;
            }
            const std::optional<QString> clear = sessionCipher.Decrypt(stored);
            if (!clear)
                return failOwn(QStringLiteral("A recipient of the prior year's database cannot be deciphered with "
                                              "the encryption code given (company ")
                    + r.CompanyID + QStringLiteral(", form ") + r.FormID + QStringLiteral(", sequence ")
                    + row.Text(QStringLiteral("Seq")) + QStringLiteral(")."));
            field = *clear;
        }
        if (enciphered)
            encryptedData = true;
        r.TINType = row.Text(QStringLiteral("TINType"));
        r.AccountNum = row.Text(QStringLiteral("AccountNum"));
        r.ForeignCountry = row.Text(QStringLiteral("ForeignCountry"));
        r.City = row.Text(QStringLiteral("City"));
        r.State = row.Text(QStringLiteral("State"));
        r.ZipCode = row.Text(QStringLiteral("ZipCode"));

        std::optional<cIRSForm> form = cIRSForm::Create(carrier.FormID.toUpper());
        if (!form)
            return failOwn(QStringLiteral("The prior year's batch ") + carrier.BatchID + QStringLiteral(" of company ")
                + carrier.CompanyID + QStringLiteral(" is of no known form (") + carrier.FormID + QStringLiteral(")."));
        // Keyed now, as the formatting reads its FormID; the write keys and stamps the new
        // additional information.
        RecipientKey::Of(r).KeyTo(*form);
        if (!carryPendingForm(*form, row, formYear))
            return false;
        CopyStamps(*form, r);
        r.IRSForm = std::move(*form);

        cValidator::oValidator().FormatRecipientObject(carrier);

        // A payee this database has filed is not carried again as a second original.
        const auto filedHere = filed.constFind(filedKey(payerOf.value(r.CompanyID, r.CompanyID), r.FormID));
        if (filedHere != filed.constEnd()) {
            if (const std::optional<FiledRecipients::Match> match = filedHere->Find(r)) {
                const FormEntry* form = FormCatalogue::find(QStringView(r.FormID));
                tally.Add(*match,
                    QStringLiteral("Company ") + r.CompanyID + QStringLiteral(", form ")
                        + (form ? FormCatalogue::toQString(form->caption) : r.FormID),
                    r.Name1);
                return true;
            }
        }

        if (!NewRecipient::SetBarcode(r)) {
            reported = true;
            return false;
        }
        if (!twk.Insert(carrier, RecordKind::Recipient, true)) {
            reported = true;
            return false;
        }
        progress();
        ++seq;
        ++recipientsCarried;
        return true;
    }

    // A 1098-C or W-2G prepared for this program year and never e-filed keeps its boxes.
    bool carryPendingForm(cIRSForm& form, const RowReader& row, const QString& formYear)
    {
        const QString formID = row.Text(QStringLiteral("FormID"));
        const bool is1098C = formID == u"1098C";
        const bool isW2G = formID == u"W2G";
        if ((!is1098C && !isW2G) || formYear != sProgramYear || row.Text(QStringLiteral("EFileStatus")) != u"P")
            return true;
        const QString corrected = row.Text(QStringLiteral("CorrectedReturn"));
        if (corrected == u"B-G" || corrected == u"B-GC")
            return true;
        if (!noticeShown) {
            Prompter::current().info(QString(), noticeText());
            noticeShown = true;
        }
        const QString table = is1098C ? QStringLiteral("1098CDetail") : QStringLiteral("W2GDetail");
        std::optional<QSqlQuery> detail = read({QStringLiteral("SELECT * FROM ") + SqlDialect::quote(table)
                + QStringLiteral(" WHERE \"CompanyID\" = ? AND \"BatchID\" = ? AND \"FormID\" = ? AND \"Seq\" = ?"),
            {row.Text(QStringLiteral("CompanyID")), row.Text(QStringLiteral("BatchID")), formID,
                row.Int(QStringLiteral("Seq"))}});
        if (!detail)
            return false;
        if (!detail->next())
            return true; // no detail row: the form stays empty
        const RowReader values(detail->record());
        auto copy = [&](const auto& fields) {
            for (const char* key : fields)
                form.SetField(QString::fromLatin1(key), values.Text(QString::fromLatin1(key)));
        };
        if (is1098C)
            copy(k1098CFields);
        else
            copy(kW2GFields);
        return true;
    }
};

QString PriorYearImport::DefaultSourcePath()
{
    const QString year = QString::number(sProgramYear.toInt() - 1);
    return sLocalAppData + QStringLiteral("/Tarnwick ") + year + QStringLiteral("/DBFile/TWK") + year
        + QStringLiteral(".sqlite");
}

QString PriorYearImport::ServerRefusal()
{
    return QStringLiteral("The prior year's data can only be imported into the database file of this computer, not "
                          "into the server database. Nothing was imported and nothing was changed.");
}

bool PriorYearImport::ImportPriorYearRecipients()
{
    encryptedData_ = false;
    DbConnection* target = twk_.Connection();
    if (!target) {
        Prompter::current().error(kErrorTitle, QStringLiteral("0:No database is open."));
        return false;
    }
    // The prior year's database is a file of this computer; the server database cannot take it.
    if (target->engine() != DbEngine::SQLite) {
        Prompter::current().info(QString(), ServerRefusal());
        return false;
    }
    BusyGuard busy;
    QString path;
    if (Prompter::current().yesNo(QString(),
            QStringLiteral("Select 'No' if you wish to specify an alternate database, otherwise by selecting 'Yes' I "
                           "will attempt to locate the previous filing year's database automatically."))) {
        path = DefaultSourcePath();
    } else {
        // An existing database is chosen, so the dialog opens files rather than naming a new one. It
        // proposes the prior year's file name in the nearest folder there is: a folder that does not
        // exist would be taken for the file's name.
        const QFileInfo proposed(DefaultSourcePath());
        QString folder = proposed.absolutePath();
        while (!QFileInfo(folder).isDir() && QFileInfo(folder).absolutePath() != folder)
            folder = QFileInfo(folder).absolutePath();
        path = Prompter::current().openFileName(QStringLiteral("Select the Prior Year Database"),
            QDir(folder).filePath(proposed.fileName()), QStringLiteral("Tarnwick Databases (*.sqlite);;All Files (*)"));
        if (path.isEmpty())
            return false;
    }
    if (!QFileInfo(path).isFile()) {
        Prompter::current().info(QString(),
            QStringLiteral("Failed to find Prior Year Database file! Unable to continue!")
                + QStringLiteral("\r\n\r\nIt was looked for at: ") + QDir::toNativeSeparators(path));
        return false;
    }
    return copyFrom(path);
}

bool PriorYearImport::copyFrom(const QString& path)
{
    DbConnection& target = *twk_.Connection();
    auto reportError
        = [](const DbError& e) { Prompter::current().error(kErrorTitle, e.number + QLatin1Char(':') + e.text); };

    PriorYearSource source; // its working copy goes on every way out
    DbError e;
    if (!source.open(path, &e)) {
        reportError(e);
        return false;
    }
    {
        std::optional<QSqlQuery> any
            = source.db().select({QStringLiteral("SELECT 1 FROM \"Recipient\" LIMIT 1"), {}}, &e);
        if (!any) {
            reportError(e);
            return false;
        }
        if (!any->next()) {
            Prompter::current().info(QString(), QStringLiteral("No Records to Import"));
            return false;
        }
    }

    Run run(twk_, target, source.db());
    {
        std::optional<QSqlQuery> switches = source.db().select(
            {QStringLiteral("SELECT \"DefaultID\", \"DValue\" FROM \"Defaults\" WHERE \"DefaultID\" "
                            "IN (?, ?, ?)"),
                {RecipientEncryption::kKeyRow, RecipientEncryption::kSaltRow, EncryptionSwitch::kSwitchRow}},
            &e);
        if (!switches) {
            reportError(e);
            return false;
        }
        while (switches->next()) {
            const QString id = switches->value(0).toString();
            const QString value = switches->value(1).toString();
            if (id == RecipientEncryption::kKeyRow)
                run.sourceEKey = value;
            else if (id == RecipientEncryption::kSaltRow)
                run.sourceSalt = value;
            else
                run.sourceSwitchOn = value == u"Y";
        }
    }

    // The session's encryption as it is now; a run that does not commit gives it back.
    const FieldCipher* previousCipher = twk_.RecipientCipher();
    const QString previousPassword = sEncryptPassword;
    const std::optional<QByteArray> previousSalt = RecipientEncryption::Salt();
    auto restoreSession = [&] {
        if (run.acceptedCode) {
            if (previousCipher && previousSalt && !previousPassword.isEmpty())
                FieldCipherKey::open(previousPassword, *previousSalt);
            else
                FieldCipherKey::close();
        }
        twk_.SetFieldCipher(previousCipher);
    };
    // The recipients filed here are read with this session's key while it is still the key.
    if (!run.readKept(previousCipher)) {
        reportError(run.error);
        return false;
    }
    // Until the prior year's password is given, the carried recipients are stored in the clear:
    // the carried switch decides, not this session's.
    twk_.SetFieldCipher(nullptr);

    cValidator::ImportScope importing(cValidator::oValidator());
    TransactionScope tx(target, &e);
    bool ok = tx.ok();
    // A database whose switch is on stores every recipient enciphered: its password is needed
    // before the first recipient, whether or not that one was enciphered.
    if (ok && run.sourceSwitchOn && !run.acceptCode()) {
        ok = false;
    } else if (ok) {
        ok = run.removeReplaced();
        // Users with their permissions; a user's permissions go with it.
        ok = ok && target.exec({QStringLiteral("DELETE FROM \"Users\""), {}}, &run.error)
            && target.exec({QStringLiteral("DELETE FROM \"UserPermissions\""), {}}, &run.error)
            && run.copyRows(
                QStringLiteral("Users"), {QStringLiteral("SELECT * FROM \"Users\" ORDER BY \"UserID\""), {}})
            && run.copyRows(QStringLiteral("UserPermissions"),
                {QStringLiteral("SELECT * FROM \"UserPermissions\" ORDER BY \"UserID\", \"PermID\""), {}})
            && run.replaceDefaults() && run.carryCompanies() && run.restoreKept();
        ok = ok && tx.commit(&run.error);
    } else {
        run.error = e;
    }
    if (!ok) {
        tx.rollback();
        restoreSession();
        if (!run.reported)
            reportError(run.error);
        return false;
    }

    // The committed Defaults rows govern encryption from now on, and the session follows them.
    twk_.LoadDefaults();
    // The active company stays active only when the imported companies hold it; one the import
    // removed is no longer anyone's to write to.
    const bool wasActive = !twk_.CurrentCompany.CompanyID.isEmpty();
    twk_.CurrentCompany = twk_.GetCompany(twk_.CurrentCompany.CompanyID).value_or(cCompany());
    if (run.sourceSwitchOn && run.acceptedCode)
        RecipientEncryption::OpenSession(*run.acceptedCode);
    else
        RecipientEncryption::CloseSession();
    encryptedData_ = run.encryptedData;
    StatusReporter::current().SetStatusText(QString());
    QString complete = QStringLiteral("Import Complete!\r\n\r\n") + QString::number(run.recipientsCarried)
        + QString::fromLatin1(run.recipientsCarried == 1 ? " recipient" : " recipients") + QStringLiteral(" and ")
        + QString::number(run.companiesCarried)
        + QString::fromLatin1(run.companiesCarried == 1 ? " company" : " companies")
        + QStringLiteral(" were carried over from the prior year.");
    if (wasActive && twk_.CurrentCompany.CompanyID.isEmpty())
        complete += QStringLiteral("\r\nThe company that was active is not among them: mark a company active on the "
                                   "Companies/Payers screen before working on its recipients.");
    if (!run.kept.isEmpty())
        complete += QStringLiteral("\r\n\r\n")
            + (run.kept.size() == 1 ? QStringLiteral("1 recipient already filed in this database was kept as filed.")
                                    : QStringLiteral("%1 recipients already filed in this database were kept as filed.")
                                          .arg(run.kept.size()));
    Prompter::current().info(QString(), complete + run.tally.Text());
    if (encryptedData_) {
        Prompter::current().info(QString(),
            QStringLiteral("Your prior year recipient information was encrypted. A restart of Tarnwick will "
                           "automatically occur when you click 'OK'. "));
        Desktop::current().restart();
    }
    return true;
}
