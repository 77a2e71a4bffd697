#pragma once

#include "reports/CopyLayout.h"
#include "reports/PrintedFormFixups.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

// A copy definition's fields in memory with the values of one record, as the engine hands them
// to the fix-ups: bound fields take the row's column, the others their default text.
class CopyRecord final : public FormFixupReport
{
public:
    CopyRecord(const CopyReport& report, const QHash<QString, QString>& row);
    ~CopyRecord() override;

    QString ReportName() const override { return name_; }
    int FieldCount() const override { return int(fields_.size()); }
    FormFixupField* Field(int index) override;
    FormFixupField* Field(const QString& name) override;
    QSize SectionSize() const override { return section_; }

    QString value(const QString& name) { return Field(name) ? Field(name)->Value() : QStringLiteral("<none>"); }
    QRect rect(const QString& name) { return Field(name) ? Field(name)->Rect() : QRect(); }

private:
    class Item;
    QString name_;
    QSize section_;
    std::vector<std::unique_ptr<Item>> fields_;
};
