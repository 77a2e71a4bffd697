#pragma once

#include "app/SqlStatement.h"
#include "forms/FormCatalogue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One recipient's form: the recipient's key, the form's boxes as text and the stamps of the last
// write. It renders the statements of its row in the form's detail table, its lines in the
// program's XML document and its import list, and tidies its own values. Every form is this one
// class over its catalogue entry; cIRSF1099MISC and its kin (cIRSFormOf.h) name the forms.
class cIRSForm
{
public:
    explicit cIRSForm(const FormEntry& form);

    // A new record of an exact FormID, or nothing for a FormID outside the catalogue.
    static std::optional<cIRSForm> Create(QStringView formId);

    const FormEntry& Form() const { return *m_form; }

    QString CompanyID;
    QString FormID;
    QString BatchID;
    qint32 Seq = 0;
    QString WhoStamp;
    QString DateStamp;

    // Called on the stored record with the edited one: the changed columns (a blank body value
    // as NULL) and the edited stamps, on the row of the stored key. Empty when only the stamps
    // differ.
    SqlStatement Update(const cIRSForm& newObj) const;
    SqlStatement Delete() const;
    // The key columns and stamps always; a body column when its value is not the empty text.
    SqlStatement Insert() const;
    // "Key|Label" entries joined by "//", in the form's import order.
    QString GetImportFieldNames() const;
    bool ClearAmtFields();
    bool BlankToZero();
    void FormatMoney();
    void TrimFields();
    // The element lines ("<Key>value</Key>" and CR LF). Amounts are normalised and dates
    // written "MM/DD/YYYY", in the record too. Fails on an amount or date it cannot write; fields
    // written before then stay rewritten.
    std::optional<QString> GetXML(QString* error = nullptr);
    cIRSForm Clone() const { return *this; }

    // Body field keys in declared order.
    QStringList FieldKeys() const;
    // Any key field, body field or stamp.
    bool HasField(QStringView key) const;
    // By field key; nothing for a key the form does not have. Seq reads as decimal digits.
    std::optional<QString> Field(QStringView key) const;
    // False, and nothing changed, for a key the form does not have or a Seq that is not a number
    // (an empty Seq is 0).
    bool SetField(QStringView key, const QString& value);
    QString Field(const FieldRef& field) const;
    void SetField(const FieldRef& field, const QString& value);
    // A body field by its place in Form().fields.
    const QString& Value(qsizetype index) const { return m_values.at(index); }
    void SetValue(qsizetype index, const QString& value) { m_values[index] = value; }

private:
    template<typename Self>
    static auto* textField(Self& self, QStringView key);
    QString quotedTable() const;
    QString keyCondition(QVariantList& binds) const;
    std::optional<QString> xmlValue(int index, QString* error);

    const FormEntry* m_form;
    QList<QString> m_values; // the body fields in declared order
};
