#pragma once

#include "fire/FirePayeeLayouts.h"
#include "fire/FireRow.h"
#include "fire/FireTransmitter.h"
#include "validation/FormRules.h"

#include <QHash>
#include <QStringList>

// A payee or payer row held in memory: values by the names the payee statement gives its columns
// ("Recip.State", "FormDetail.Rents", "Company.Name1"), or by the bare column names of a payer row.
class FireTestRow final : public FireRow
{
public:
    explicit FireTestRow(bool plainNames = false)
        : plain_(plainNames)
    { }

    FireTestRow& set(const QString& name, const QString& value)
    {
        if (!index_.contains(name)) {
            index_.insert(name, int(values_.size()));
            values_ << QString();
        }
        values_[index_.value(name)] = value;
        return *this;
    }

    int column(FireSource source, std::string_view key) const override
    {
        QString prefix;
        if (!plain_) {
            switch (source) {
            case FireSource::Company:
                prefix = QStringLiteral("Company.");
                break;
            case FireSource::Recipient:
                prefix = QStringLiteral("Recip.");
                break;
            case FireSource::FormDetail:
                prefix = QStringLiteral("FormDetail.");
                break;
            default:
                return -1;
            }
        }
        return index_.value(prefix + QString::fromLatin1(key.data(), qsizetype(key.size())), -1);
    }

    QString text(int column) const override { return column < 0 ? QString() : values_.value(column); }

private:
    bool plain_;
    QHash<QString, int> index_;
    QStringList values_;
};

// A payee of the form that the writer files as it stands: name and address (in a state outside the
// combined federal/state program), the form's first payment amount, and the codes the form needs
// (1099-R, 1099-SA, W-2G). A test sets the field it looks at over these.
inline FireTestRow fileablePayee(std::string_view formId)
{
    FireTestRow row;
    row.set("Recip.Seq", "1").set("Recip.Name1", "Payee").set("Recip.Address1", "1 Elm St").set("Recip.City", "Town");
    row.set("Recip.State", "TX").set("Recip.ZipCode", "75001");
    const auto detail = [](std::string_view key) {
        return QStringLiteral("FormDetail.") + QString::fromLatin1(key.data(), qsizetype(key.size()));
    };
    bool amount = false;
    for (const cSpecUnit& u : fire::SetBIndSpecs(formId)) {
        if (!amount && u.source == FireSource::FormDetail && fire::slotStart(u.amountCode) != 0) {
            row.set(detail(u.key), QStringLiteral("1.00"));
            amount = true;
        }
        if (const FormRules::CodeList* list = FormRules::CodeListOf(formId, u.key); list && list->blankRefused)
            row.set(detail(u.key), QStringLiteral("1"));
    }
    return row;
}

// A complete set of transmitter settings.
inline FireTransmitter testTransmitter()
{
    FireTransmitter t;
    for (const FireTransmitter::Setting& s : FireTransmitter::settings())
        if (s.required)
            t.set(s.name, QStringLiteral("X"));
    t.set("T_TransTIN", QStringLiteral("123456789"));
    t.set("T_TransControlCode", QStringLiteral("99A01"));
    t.set("T_Name1", QStringLiteral("Tarnwick Processing"));
    t.set("T_ContactEmailAddress", QStringLiteral("fire@example.com"));
    t.set("T_CompanyState", QStringLiteral("OH"));
    t.set("T_VendState", QStringLiteral("OH"));
    t.set("T_CompanyZipCode", QStringLiteral("43215"));
    t.set("T_VendZipCode", QStringLiteral("432151234"));
    return t;
}
