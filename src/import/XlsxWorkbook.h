#pragma once

#include "import/NumberFormats.h"
#include "import/WorkbookSource.h"

#include <QHash>
#include <memory>
#include <vector>

struct zip;
class ZipEntryDevice;
class WorkbookXmlReader;

// A workbook of the newer format (an Office Open XML zip archive). The workbook's part list, styles
// and shared texts are read at open; a sheet is read streaming, row by row, straight out of the
// archive, so memory does not grow with the number of rows.
class XlsxWorkbook final : public WorkbookSource
{
public:
    static std::unique_ptr<WorkbookSource> Open(const QString& path, QString* error);
    ~XlsxWorkbook() override;

    QStringList SheetNames() const override { return sheetNames_; }
    int DeclaredWidth() const override { return declaredWidth_; }

private:
    bool startSheet(int index, QString* error) override;
    bool nextRow(qint64& row, std::vector<RowCell>& cells, QString* error) override;
    XlsxWorkbook() = default;
    bool load(QString* error);
    qint64 entryIndex(const QString& name) const;
    std::unique_ptr<ZipEntryDevice> openEntry(const QString& name, qint64 maxBytes, QString* error) const;
    bool readRelations(
        const QString& part, QHash<QString, QString>& targets, QHash<QString, QString>& types, QString* error) const;
    bool readWorkbook(const QString& part, QStringList& relationIds, QString* error);
    bool readStyles(const QString& part, QString* error);
    bool readSharedStrings(const QString& part, QString* error);
    bool readCell(SheetCell& cell, int& column, QString* error);
    bool readText(WorkbookXmlReader& xml, QString& text, QString* error) const;
    bool chargeRow(qsizetype chars, QString* error);
    bool xmlFailure(
        const WorkbookXmlReader& xml, const ZipEntryDevice& device, const QString& part, QString* error) const;
    QString damaged(const QString& why) const;

    zip* archive_ = nullptr;
    bool date1904_ = false;
    QStringList sheetNames_;
    QStringList sheetParts_;
    std::vector<NumberFormats::Kind> xfStyles_;
    // The shared texts, kept compact: one pool and each text's place in it.
    QString stringPool_;
    std::vector<std::pair<qsizetype, qsizetype>> strings_;

    // The sheet being read.
    int sheet_ = -1;
    std::unique_ptr<ZipEntryDevice> sheetDevice_;
    std::unique_ptr<WorkbookXmlReader> sheetXml_;
    qsizetype rowChars_ = 0; // text the current row has taken so far
    QHash<qint64, QString> rowShared_; // the shared texts the current row holds, one copy each
    int declaredWidth_ = 0;
    qint64 lastRow_ = 0;
    bool sheetDone_ = true;
};
