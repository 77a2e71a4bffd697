#pragma once

#include "app/TextHelpers.h"
#include "app/cBase64Class.h"
#include "data/Column.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The XML element lists of the records: one element per column, "<Name>value</Name>", each value
// escaped (XmlEscape) and each element followed by the given line end.
class XmlLines
{
public:
    explicit XmlLines(const QString& lineEnd = QStringLiteral("\r\n"))
        : end_(lineEnd)
    {
        // A recipient's lists run to a few thousand characters: grown a piece at a time, most of
        // the work was copying what was already there.
        text_.reserve(kStartSize);
    }

    XmlLines& Add(const QString& name, const QString& value) { return Put(name, value); }
    XmlLines& Add(QLatin1StringView name, const QString& value) { return Put(name, value); }
    // A picture or document as the program's Base64 lines; an empty element when there is none.
    XmlLines& AddBase64(const QString& name, const std::optional<QByteArray>& bytes)
    {
        return Add(name, bytes ? QString::fromLatin1(cBase64Class().EncodeByteArray(*bytes)) : QString());
    }
    XmlLines& Stamps(const QString& whoStamp, const QString& dateStamp)
    {
        return Add(QStringLiteral("WhoStamp"), whoStamp).Add(QStringLiteral("DateStamp"), dateStamp);
    }
    // The recipient key's elements of a recipient-keyed record: CompanyID, FormID, BatchID, Seq.
    template<typename T>
    XmlLines& RecipientKey(const T& record)
    {
        return Add(QStringLiteral("CompanyID"), record.CompanyID)
            .Add(QStringLiteral("FormID"), record.FormID)
            .Add(QStringLiteral("BatchID"), record.BatchID)
            .Add(QStringLiteral("Seq"), QString::number(record.Seq));
    }
    XmlLines& Raw(const QString& text)
    {
        text_ += text;
        return *this;
    }
    template<typename T, std::size_t N>
    XmlLines& Add(const T& record, const Column<T> (&columns)[N])
    {
        for (const Column<T>& c : columns)
            Put(QLatin1StringView(c.name), record.*(c.field));
        return *this;
    }

    const QString& Text() const { return text_; }

private:
    static constexpr qsizetype kStartSize = 2048;

    // Appended piece by piece into the list: no element is built on its own first. A value with
    // nothing to escape is the same shared text, not a copy.
    template<typename Name>
    XmlLines& Put(const Name& name, const QString& value)
    {
        text_.append(u'<').append(name).append(u'>').append(XmlEscape(value));
        text_.append(QLatin1StringView("</")).append(name).append(u'>').append(end_);
        return *this;
    }

    QString end_;
    QString text_;
};
