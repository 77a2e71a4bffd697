#pragma once

#include "data/FieldCipher.h"
#include "reports/ReportSectionFields.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

// The fields of one formatted section as the report fix-ups see them: named values in the report's
// field order.
class FieldRow final : public ReportSectionFields
{
public:
    FieldRow(QString report, std::vector<std::pair<QString, QString>> fields)
        : report_(std::move(report))
        , fields_(std::move(fields))
    { }
    QString ReportName() const override { return report_; }
    int FieldCount() const override { return int(fields_.size()); }
    QString FieldName(int i) const override { return fields_[i].first; }
    QString FieldValue(int i) const override { return fields_[i].second; }
    void SetFieldValue(int i, const QString& v) override { fields_[i].second = v; }
    QString operator[](const QString& name) const { return FieldValue(FindField(name)); }

private:
    QString report_;
    std::vector<std::pair<QString, QString>> fields_;
};

// A field cipher whose cipher text shows its clear text: "enc:" before it. Text without the
// prefix does not decipher.
class PrefixCipher final : public FieldCipher
{
public:
    QString Encrypt(const QString& t) const override { return t.isEmpty() ? t : QStringLiteral("enc:") + t; }
    std::optional<QString> Decrypt(const QString& t) const override
    {
        if (!t.startsWith(QStringLiteral("enc:")))
            return std::nullopt;
        return t.mid(4);
    }
};
