/*
 * Builds the text of a company document with its batches and recipients, and can save it as
 * encoded by AnsiText. A test fills the nested structures, by hand or through withRecipients, and
 * text() walks them from company to batch to recipient, laying the test's fields over the defaults
 * with merged(). Values are written as they stand, so a caller must escape markup characters
 * itself. text() changes nothing and can be called repeatedly.
 */
#pragma once

#include "app/AnsiText.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

// A small program document written line by line in the program's layout (CR LF line ends, the
// company's fields on its start line, one field to a line elsewhere), for the import tests.
struct TestDocument
{
    using Fields = QList<QPair<QString, QString>>;

    struct Recipient
    {
        int seq = 1;
        Fields fields; // replace the default fields of the same name, or are added after them
        Fields form; // the body fields of the form data
        Fields misc; // additional information fields
        // When false, both IRSForm and MiscInfo are left out, and form and misc have no effect.
        bool detail = true;
    };
    struct Batch
    {
        QString formID = QStringLiteral("1099MISC");
        // Not derived from formID: changing one of the two by hand leaves the other at its
        // 1099MISC value, while withRecipients sets both.
        QString batchID = QStringLiteral("1099MISC_Base");
        Fields fields;
        QList<Recipient> recipients;
    };

    QString companyID = QStringLiteral("ACME");
    Fields companyFields;
    QList<Batch> batches;

    // One batch of n recipients numbered 1..n of the given form.
    static TestDocument withRecipients(int n, const QString& formID = QStringLiteral("1099MISC"))
    {
        TestDocument doc;
        Batch batch;
        batch.formID = formID;
        batch.batchID = formID + QStringLiteral("_Base");
        for (int i = 1; i <= n; ++i)
            batch.recipients.append(Recipient {i, {}, {}, {}, true});
        doc.batches.append(batch);
        return doc;
    }

    // Works on its own copy of base and keeps the order: a known name is replaced in place, a new
    // one goes to the end. Base A=1, B=2 with changes B=3, C=4 gives A=1, B=3, C=4. If changes
    // repeats a name, the last value wins.
    static Fields merged(Fields base, const Fields& changes)
    {
        for (const auto& change : changes) {
            bool replaced = false;
            for (auto& f : base)
                if (f.first == change.first) {
                    f.second = change.second;
                    replaced = true;
                }
            if (!replaced)
                base.append(change);
        }
        return base;
    }

    static QString element(const QPair<QString, QString>& f)
    {
        // Passing both values in one call matters: a "%2" inside a name or value is left alone,
        // whereas chained calls would replace it.
        return QStringLiteral("<%1>%2</%1>").arg(f.first, f.second);
    }

    // One field to a line, the first on the start tag's line.
    static QString lines(const QString& start, const Fields& fields)
    {
        QString out = start;
        for (const auto& f : fields)
            out += element(f) + QStringLiteral("\r\n");
        return out;
    }

    QString text() const
    {
        const QString stamp = QStringLiteral("2013-01-15 10:30:00");
        QString out = QStringLiteral("<?xml version=\"1.0\"?><TWKDoc>\r\n  <Company>");
        // Name1 is already escaped here, because element() does not do it.
        for (const auto& f : merged({{"CompanyID", companyID}, {"TaxID", "123456789"}, {"Name1", "Acme &amp; Co"},
                                        {"City", "Springfield"}, {"WhoStamp", "TESTER"}, {"DateStamp", stamp}},
                 companyFields))
            out += element(f);
        out += QStringLiteral("\r\n");
        for (const Batch& b : batches) {
            out += lines(QStringLiteral("   <Batch>"),
                merged({{"CompanyID", companyID}, {"FormID", b.formID}, {"BatchID", b.batchID}, {"BatchName", "Base"},
                           {"WhoStamp", "TESTER"}, {"DateStamp", stamp}},
                    b.fields));
            out += QStringLiteral("\r\n");
            for (const Recipient& r : b.recipients) {
                // The key is repeated in the recipient, its form data and its additional
                // information. Changing r.seq reaches all three; an override of Seq in r.fields
                // reaches only the recipient's own lines.
                const Fields key = {{"CompanyID", companyID}, {"FormID", b.formID}, {"BatchID", b.batchID},
                    {"Seq", QString::number(r.seq)}};
                // The default TaxID pads the number to five digits, so recipient 1 gets 123400001
                // and "Payee 1"; it keeps nine digits up to 99999.
                out += lines(QStringLiteral("   <Recipient>"),
                    merged(key
                            + Fields {{"TaxID", QStringLiteral("1234%1").arg(r.seq, 5, 10, QChar('0'))},
                                {"TINType", "2"}, {"Name1", QStringLiteral("Payee %1").arg(r.seq)},
                                {"Address1", "123 Main St"}, {"City", "Springfield"}, {"State", "IL"},
                                {"ZipCode", "627011234"}, {"EFileStatus", "P"}, {"SysValidated", "N"},
                                {"WhoStamp", "TESTER"}, {"DateStamp", stamp}},
                        r.fields));
                if (r.detail) {
                    // The stamps follow r.form in the list of changes, so they win over a WhoStamp
                    // or DateStamp given there. The same holds for r.misc below, but not for
                    // r.fields, which are merged over the recipient's stamps.
                    out += lines(QStringLiteral("<IRSForm>"),
                        merged(key, r.form + Fields {{"WhoStamp", "TESTER"}, {"DateStamp", "01/15/2013 10:30:00"}}));
                    out += QStringLiteral("</IRSForm>\r\n");
                    out += lines(QStringLiteral("<MiscInfo>"),
                        merged(key, r.misc + Fields {{"WhoStamp", "TESTER"}, {"DateStamp", stamp}}));
                    out += QStringLiteral("</MiscInfo>\r\n");
                }
                out += QStringLiteral("\r\n    </Recipient>\r\n");
            }
            out += QStringLiteral("   </Batch>\r\n");
        }
        out += QStringLiteral("  </Company>\r\n</TWKDoc>\r\n");
        return out;
    }

    bool save(const QString& path) const
    {
        QFile f(path);
        // Nothing is written when opening fails, and write reports an error as -1. The file is
        // closed when f goes out of scope, so a test can read it straight after the call.
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(AnsiText::Encode(text())) >= 0;
    }
};
