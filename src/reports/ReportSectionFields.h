#pragma once

#include <QString>

// What a plain report's fix-ups see of the report being laid out: its name and its fields in the
// report's order, each with a name and a value that the fix-up may replace for the current row.
class ReportSectionFields
{
public:
    virtual ~ReportSectionFields() = default;
    virtual QString ReportName() const = 0;
    virtual int FieldCount() const = 0;
    virtual QString FieldName(int index) const = 0;
    virtual QString FieldValue(int index) const = 0;
    virtual void SetFieldValue(int index, const QString& value) = 0;

    // The first field of that exact name, or -1.
    int FindField(const QString& name) const
    {
        for (int i = 0; i < FieldCount(); ++i)
            if (FieldName(i) == name)
                return i;
        return -1;
    }
};
