#pragma once

#include "TestDocument.h"
#include "data/DataFixture.h"
#include "xml/cImportXML.h"

#include <QDir>
#include <QTemporaryDir>

// The data layer's test database on each engine, and a folder for the documents and their chunk
// files.
class ImportTest : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    // Saves the document under name and imports it with the importer's settings.
    bool Import(cImportXML& importer, const TestDocument& doc, const QString& name = QStringLiteral("doc.xml"))
    {
        EXPECT_TRUE(doc.save(path(name)));
        return importer.ImportXMLDocByFile(path(name));
    }

    // The chunk files left in the document folder.
    QStringList ChunkFiles() const
    {
        QStringList out;
        for (const QString& name : QDir(dir_.path()).entryList(QDir::Files))
            if (name.contains(QStringLiteral(".chunk-"), Qt::CaseInsensitive))
                out << name;
        return out;
    }

    // Rows of every table an import writes, for "nothing stayed" checks.
    int ImportedRows()
    {
        return Count("Company") + Count("Batch") + Count("Recipient") + Count("RecipientBarcode") + Count("MiscInfo")
            + Count("1099MISCDetail");
    }

    TestStatus status_;
    QTemporaryDir dir_;
};
