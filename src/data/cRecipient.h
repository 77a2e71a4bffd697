#pragma once

#include "app/SqlStatement.h"
#include "data/cMiscInfo.h"
#include "data/cRecipientBarcode.h"
#include "data/cRecord.h"
#include "forms/cIRSForm.h"

#include <QString>
#include <optional>

class FieldCipher;
class RowReader;

// One payee of one information return: a Recipient row, carried with its form record, its
// postal barcode picture and its additional information, which are written together with it.
class cRecipient : public cRecord
{
public:
    QString CompanyID;
    QString FormID;
    QString BatchID;
    int Seq = 0;
    QString TaxID; // without dashes; stored enciphered when Encrypted is "Y"
    QString Encrypted;
    QString TINType;
    QString NameControl;
    QString AccountNum;
    QString OfficeCode;
    QString ForeignCountry;
    QString Name1; // stored enciphered as TaxID
    QString Name2; // stored enciphered as TaxID
    QString Address1; // stored enciphered as TaxID
    QString City;
    QString State;
    QString ZipCode;
    QString CorrectedReturn;
    QString BTINStatus;
    QString BTINResult;
    QString MailingStatus;
    QString PrintingStatus;
    QString EFileStatus;
    QString SysValidated;
    QString WhoStamp;
    QString DateStamp;
    int ChangeCount = 0; // raised by every write of the row; the concurrency guard compares it
    // On a correction copy: the batch and Seq of the original it corrects (written with the copy,
    // never changed by an edit). Empty on every other row, and on a copy that records none.
    QString OriginalBatchID;
    int OriginalSeq = 0;

    std::optional<cIRSForm> IRSForm;
    cRecipientBarcode BarCode;
    cMiscInfo MiscInfo;

    // The save of an edited copy: the changed columns (newRecip's Encrypted set to match cipher,
    // the field cipher while recipient encryption is on, else nullptr), the edited stamps and a
    // ChangeCount one higher, written only while the stored row still carries this object's
    // DateStamp, ChangeCount and Encrypted state. No row touched means another user or the
    // encryption switch changed or removed the recipient since it was loaded. When the state
    // asked for differs from the stored one, all four protected fields are written, so that a
    // row never mixes clear and enciphered fields. newRecip's ChangeCount becomes the one written.
    SqlStatement UpdateGuarded(cRecipient& newRecip, const FieldCipher* cipher) const;
    SqlStatement Delete() const;
    // The delete of this row only while the stored row still carries this object's ChangeCount
    // (every write raises it): no row touched means another user wrote or removed it since.
    SqlStatement DeleteGuarded() const;
    // Sets Encrypted; the statement carries the protected fields enciphered, the object keeps
    // them clear.
    SqlStatement Insert(const FieldCipher* cipher);
    SqlStatement Exists() const;
    static QString GetImportFieldNames();
    void TrimFields();
    // The recipient's elements; unless bSkipDetail, its form record's and additional
    // information's blocks after them. Empty when the form record cannot write its lines.
    std::optional<QString> GetXML(bool bSkipDetail) const;
    // Deciphers the protected fields in place once, when the row was stored enciphered. False
    // when a field cannot be deciphered; the fields then stay as they were.
    bool DecryptRecipient(const FieldCipher* cipher);
    // The number of dashes in TaxID as typed: "1" an EIN, "2" an SSN, "0" none.
    QString GetTINType() const;
    // Gives the form record (when there is one), the barcode and the additional information this
    // recipient's key.
    void KeyParts();
    // A deep copy: form record, barcode key (no picture) and additional information; the copy
    // still waits for deciphering.
    cRecipient Clone() const;

    // Fills the Recipient columns from a row (protected fields as stored).
    void Read(const RowReader& row);

private:
    bool bDecryptPending = true;
};
