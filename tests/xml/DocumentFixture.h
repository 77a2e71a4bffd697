/*
 * Redirects the global folder paths to a temporary directory for each test, so a document written
 * there can be listed and read back. Tests fill the database through AddCompany and AddRecipient,
 * with InBatch building an adjustment for the latter, then inspect the output with TransFiles and
 * RecipientsOf. The paths are shared globals, so SetUp saves them and TearDown must put them back.
 */
#pragma once

#include "app/AppGlobals.h"
#include "data/DataFixture.h"
#include "support/TestFiles.h"
#include "support/TestSeams.h"
#include "xml/SimpleDOMParser.h"

#include <QDir>
#include <QTemporaryDir>
#include <tuple>

// A database on each engine, with the data folder and XMLTrans in a temporary folder and a
// status reporter that records.
class DocumentTest : public DataTest
{
protected:
    void SetUp() override
    {
        // The base goes first here and last in TearDown, so the folders saved are those it left,
        // and they are back before it cleans up.
        DataTest::SetUp();
        savedData_ = sDataFolder;
        savedTrans_ = sXMLTransFolder;
        sDataFolder = dir_.path() + u'/';
        // The closing slash matters: callers append a bare file name to this path.
        sXMLTransFolder = dir_.filePath(QStringLiteral("XMLTrans")) + u'/';
        QDir().mkpath(sXMLTransFolder);
    }
    void TearDown() override
    {
        sDataFolder = savedData_;
        sXMLTransFolder = savedTrans_;
        DataTest::TearDown();
    }

    // A recipient written through cTWK; adjust() changes it before it is written.
    void AddRecipient(
        const QString& company, const QString& form, int seq, const std::function<void(cBatch&)>& adjust = {})
    {
        cBatch b = Recipient(company, form, seq);
        // Calling an empty std::function throws, and the default argument is empty.
        if (adjust)
            adjust(b);
        // A failed assertion returns from this helper only; the calling test carries on.
        ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false)) << prompter_.said.join('\n').toStdString();
    }
    void AddCompany(const cCompany& c)
    {
        cCompany copy = c;
        ASSERT_TRUE(twk().Insert(copy, RecordKind::Company, false)) << prompter_.said.join('\n').toStdString();
    }
    // Moves a recipient into another batch of its form with the given correction mark.
    static std::function<void(cBatch&)> InBatch(const QString& suffix, const QString& corrected,
        const QString& efile = QStringLiteral("P"), const QString& validated = QStringLiteral("Y"))
    {
        // Captures by value, since the function runs after these arguments are gone. Batch and
        // recipient get the same id: FormID "1098E" with suffix "_C1" gives "1098E_C1" in both.
        return [=](cBatch& b) {
            b.BatchID = b.FormID + suffix;
            b.Recipient->BatchID = b.BatchID;
            b.Recipient->CorrectedReturn = corrected;
            b.Recipient->EFileStatus = efile;
            b.Recipient->SysValidated = validated;
        };
    }

    // The files in XMLTrans.
    QStringList TransFiles() const { return QDir(sXMLTransFolder).entryList(QDir::Files); }

    // CompanyID, BatchID, Seq and CorrectedReturn of every Recipient element of a document, in order.
    using Written = std::tuple<QString, QString, QString, QString>;
    static std::vector<Written> RecipientsOf(const QByteArray& document)
    {
        SimpleDOMParser parser;
        std::unique_ptr<SimpleElement> root = parser.Parse(QString::fromLatin1(document));
        std::vector<Written> out;
        // An unparsable document yields an empty list, just like one without recipients.
        if (!root)
            return out;
        // The pointers borrow from the tree, so root must outlive them.
        const auto children = [](const SimpleElement& e) {
            std::vector<const SimpleElement*> list;
            for (qsizetype i = 0; i < e.ChildElements().Count(); ++i)
                list.push_back(e.ChildElements().Item(i));
            return list;
        };
        for (const SimpleElement* company : children(*root)) {
            for (const SimpleElement* batch : children(*company)) {
                if (batch->Name() != u"Batch")
                    continue;
                for (const SimpleElement* r : children(*batch)) {
                    if (r->Name() != u"Recipient")
                        continue;
                    const auto text = [&](const char* name) {
                        for (const SimpleElement* e : children(*r))
                            if (e->Name() == QLatin1String(name))
                                return e->Text();
                        // A missing element gives an empty string, so it compares equal to an
                        // empty one.
                        return QString();
                    };
                    out.emplace_back(text("CompanyID"), text("BatchID"), text("Seq"), text("CorrectedReturn"));
                }
            }
        }
        return out;
    }

    TestStatus status_;

private:
    TempDir dir_;
    QString savedData_;
    QString savedTrans_;
};
