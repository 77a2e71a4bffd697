#pragma once

#include "fire/FireRow.h"
#include "fire/FireSpecUnit.h"
#include "fire/FireTransmitter.h"
#include "validation/FormRules.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

struct FormEntry;

// Makes the records of one FIRE file from the layouts, in the order the driver asks for them, and
// keeps what the later records print: the running record sequence number, the payer group's
// amount codes and totals (in cents), the combined federal/state totals per state, and the file's
// record counts.
//
// A payer group is: beginGroup, GetBRecord for each payee, GetCRecord, GetKRecords, GetARecord,
// endGroup. The payer record is made last because it carries what its payees used; the driver
// puts it in front of them in the file.
//
// Every record is exactly 750 bytes of printable ASCII ending in CR LF. A value that cannot be
// written as the layout says (an amount too large for its field, an amount that is no number, an
// enciphered field that does not decipher) fails the record with a message naming the payee.
//
// TINs and ZIP codes are written without the hyphens and blanks they may be stored with, the
// payer's telephone number and extension as their digits (an extension typed after the number
// goes to the extension's positions), share counts without their US thousands commas. What the IRS
// would refuse or misread (a required name, address, city, state, payer TIN or, for a US address,
// ZIP code that is missing, a TIN, ZIP code, state or name control that is not one, a check box of
// the payer or a payee's foreign country indicator holding other than Y or N (read in either case:
// "y" is ticked, and a foreign address is judged by that reading), a corrected return mark the
// program never sets, a telephone number longer than its field or running into
// its extension, a negative amount on a form that takes none, a fraction in a field of whole
// numbers, whose point dropped would multiply it, a percentage that is no whole one from 0 to 100,
// a number longer than its field, a date or year that is none, a code outside the list the save
// and the validation hold it against or missing where they need one, a box its reading refuses
// (FormRules::BoxReading: a check box holding other than Y or N, an identifier longer than its
// field, the insured's SSN, ...), a payee record that would carry no payment amount other than 0)
// does not stop the record: it is listed in problems(), one line per payer and payee, naming the
// box, so that one run names them all, and the driver keeps no file that has any.
//
// What the file writes as well as it can is told once it is written: the payers' and payees'
// texts cut to their fields (cutTexts) or holding characters it can only write as "?"
// (unspeltTexts), and the typed values of boxes the 2012 record has no place
// for (notFiled).
class FireRecordWriter
{
public:
    // Deciphers a stored recipient field; nullopt when it cannot (a wrong password).
    using Decryptor = std::function<std::optional<QString>(const QString&)>;

    explicit FireRecordWriter(FireTransmitter transmitter, QString programYear = QStringLiteral("2012"));

    // While recipient encryption is on, the payees' Name1, Name2, TaxID and Address1 are stored
    // enciphered and go through this first.
    void setDecryptor(Decryptor decryptor) { decrypt_ = std::move(decryptor); }

    // The payer whose groups follow: its FormYear is the payment year of its records; an earlier
    // year than the program year marks the file as holding prior-year data.
    void beginPayer(const QString& companyId, const QString& formYear);
    // A payer group of one FormID and pass: reserves the payer record's sequence number.
    void beginGroup(const QString& formId);
    bool GetBRecord(const FireRow& payee, QByteArray& record);
    bool GetCRecord(QByteArray& record);
    // One state totals record per state of the group's combined federal/state payees, in the
    // order the states were first met; none when no payee took part.
    bool GetKRecords(QList<QByteArray>& records);
    bool GetARecord(const FireRow& payer, QByteArray& record);
    void endGroup();
    bool GetTRecord(QByteArray& record);
    bool GetFRecord(QByteArray& record);

    QString lastError() const { return error_; }
    // The last record failed for a field that does not decipher: the password does not fit.
    bool undecipherable() const { return undecipherable_; }
    // What the IRS would refuse in the records made so far (see above); empty when nothing.
    QStringList problems() const { return problems_; }
    // The payers and payees whose name, address or form text was longer than its field and was cut
    // there, one line each.
    QStringList cutTexts() const { return cut_; }
    // The payers and payees whose name, address, account number or form text holds characters
    // without an ASCII spelling, which the file holds as "?", one line each: every such text as
    // stored and as the file holds it.
    QStringList unspeltTexts() const { return unspelt_; }
    // A box of a form that holds values the 2012 record has no place for (fire::kFieldsNotFiled),
    // with the payees that typed one.
    struct NotFiled
    {
        QString formId;
        QString box; // "Box 10 (ExemptIntDiv)"
        QString reason;
        int payees = 0;
    };
    const QList<NotFiled>& notFiled() const { return notFiled_; }
    // The boxes of the writers' payees that were not filed, each once with its payees summed:
    // "form 1099DIV, Box 10 (ExemptIntDiv): 2 payees (its place in the 2012 payee record is not
    // confirmed)".
    static QStringList NotFiledLines(std::initializer_list<const FireRecordWriter*> writers);
    // The forms whose payment amounts may be negative (a loss).
    static bool AllowsNegativeAmounts(const QString& formId);

    int payeesWritten() const { return totalB_; }
    int payersWritten() const { return totalA_; }
    bool payerCFS() const { return payerCFS_; }
    // The group's amount codes as the payer record prints them: the codes its payees' amounts were
    // written under; a group whose payees carry no payment amount (a 1098-C whose donee keeps the
    // vehicle, a 1099-S without proceeds, a correction that clears the amounts) has its type of
    // return's first code, with zeros, since the payer record needs one however little it reports.
    QString amountCodes() const;

private:
    static constexpr int kSlots = 18; // codes 1-9 and A-G, then SITW and LITW
    using Totals = std::array<qint64, kSlots>;
    struct Context; // what a record being made reads besides its row
    // What a box of the form is held to, found once per group: the code list the save and the
    // validation hold it against (FormRules::CodeListOf), and its reading (FormRules::BoxReading).
    struct BoxRules
    {
        const FormRules::CodeList* codes = nullptr;
        FormRules::BoxReading reading;
    };

    bool assemble(
        FireRecordSpec spec, const FireRow* row, std::vector<int>* columns, const Context& ctx, QByteArray& record);
    // box: what the unit's box is held to, for a unit of the form record.
    std::optional<QString> unitValue(
        const cSpecUnit& u, const FireRow* row, int column, const Context& ctx, const BoxRules* box = nullptr);
    // A unit joined from several fields of the form record (fire::kJoinedFields).
    std::optional<QString> joinedValue(
        const cSpecUnit& u, const FireRow& payee, const std::array<int, 3>& columns, const Context& ctx) const;
    // cents: the amount the value was already read as, when it is one.
    std::optional<QByteArray> unitText(
        const cSpecUnit& u, const QString& value, const Context& ctx, std::optional<qint64> cents = {});
    QString runValue(std::string_view name) const;
    void check(const cSpecUnit& u, const QString& value, const Context& ctx) const;
    // Binds the payee spec's columns to the group's statement.
    void bindPayeeColumns(const FireRow& payee);
    QString boxOf(const cSpecUnit& u) const;
    QString boxOf(std::string_view key) const;
    // The digits a numeric field of the form record writes; what it cannot write as meant (a
    // fraction, a malformed count, more digits than the field holds) goes to issues.
    QString numberDigits(const cSpecUnit& u, const QString& value, QStringList& issues) const;
    bool fail(const QString& message);
    QString payeeName(const FireRow& payee) const;

    FireTransmitter transmitter_;
    QString programYear_;
    Decryptor decrypt_;
    QString error_;
    bool undecipherable_ = false;

    // The run.
    int recordSeq_ = 1;
    bool anyGroup_ = false;
    int totalA_ = 0;
    int totalB_ = 0;
    QString companyId_;
    QString paymentYear_;
    QString priorYear_;
    bool payerChecked_ = false;
    QStringList problems_;
    QStringList cut_;
    QStringList unspelt_;
    QList<NotFiled> notFiled_;

    // The payer group.
    QString formId_;
    std::string formKey_; // the same, as the layouts and rules spell keys
    const FormEntry* form_ = nullptr;
    bool negativeAllowed_ = false;
    bool combinedForm_ = false; // the form takes part in the combined federal/state program
    bool directSalesOnly_ = false; // a 1099-MISC payee reports the direct sales indicator alone
    FireRecordSpec payeeSpec_;
    // A unit of the payee record as the group binds it: its column, what its box is held to, and
    // what the record asks of every payee's value, found once rather than for each payee.
    struct PayeeUnit
    {
        int column = -1; // kJoined minus its place in joinedColumns_ for a joined unit
        BoxRules box;
        int slot = -1; // the totals slot of its amount code; -1 when it is no amount
        bool filler = false; // blanks or the layout's own text: the record starts out with them
        bool countsAsAmount = false; // an amount other than zero here meets the no-amount rule
        bool countField = false; // a number of the form record written as its digits
        bool cutNamed = false; // a form text named when it is cut to its field
        bool directSales = false; // the 1099-MISC direct sales indicator
    };
    std::vector<PayeeUnit> payeeUnits_;
    QByteArray payeeBlank_; // a payee record as it starts out: blanks, and the layout's own texts
    // The group form's boxes that are not filed: their column, their place in notFiled_ and how a
    // typed value is told from an empty one.
    struct NotFiledBox
    {
        int column = -1;
        qsizetype tally = 0;
        bool amount = false;
        bool indicator = false;
    };
    std::vector<NotFiledBox> notFiledBoxes_;
    // A joined unit's column in payeeUnits_ is kJoined minus its place here.
    static constexpr int kJoined = -2;
    std::vector<std::array<int, 3>> joinedColumns_;
    const FireRow* boundRow_ = nullptr;
    int stateColumn_ = -1;
    int seqColumn_ = -1;
    int nameColumn_ = -1;
    int foreignColumn_ = -1;
    int correctedColumn_ = -1;
    int curARecSeq_ = 0;
    int groupPayees_ = 0;
    QStringList codesMet_;
    quint32 codesSeen_ = 0; // the slots of codesMet_, one bit each
    Totals totals_ {};
    bool payerCFS_ = false;
    QStringList statesMet_; // combined federal/state states, trimmed upper case, first-seen order
    QHash<QString, Totals> stateTotals_; // by those states
    QHash<QString, int> statePayees_; // every payee of the group, by state
};
