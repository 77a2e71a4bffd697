#pragma once

#include "import/QuickBooksTransport.h"

#include <QString>
#include <memory>

// The program's one contact with the accounting package: a read-only session through the
// connector, the three queries it sends (the vendor list, the 1099 detail report of a period,
// the mapping of 1099 categories to accounts), and the working files of the vendor reply. The
// vendor reply is stored in the data folder's "QBData/" and cut into chunk files of at most 1000
// vendors eligible for 1099, which the import reads one at a time. Those files hold the vendors'
// tax identifiers: ClearWorkingFiles removes them, and the import calls it on every way out.
class cQuickBooks
{
public:
    // The connector to talk through (not owned; nullptr: none on this computer).
    explicit cQuickBooks(QuickBooksTransport* transport);

    QString Ticket;
    QString CurCompanyFile;
    QString LastQuery;
    QString LastResp;
    QString LastError;
    QString QBDir;
    QString QBFile;
    int LastChunks = 0;

    bool GetQuickBooksSession();
    QString GetVendorData();
    QString Get1099Detail(const QString& sDateFrom, const QString& sDateTo, const QString& sListID);
    QString Get1099Mapping();
    // "Category::Account/Threshold||" for every mapping with an account, in reply order.
    static QString ParseMapping(const QString& s1099Mapping);
    QString ExecuteQuery(const QString& sQuery);
    bool Reset();
    bool TestQB();
    bool WriteAndChunk(const QString& sData);
    bool ChunkInputFile(const QString& sFile, int iChunkSize);
    // Removes the raw vendor reply and every chunk file.
    void ClearWorkingFiles();

    // The request texts; values are escaped.
    static QString VendorQuery();
    static QString DetailReportQuery(const QString& sDateFrom, const QString& sDateTo, const QString& sListID);
    static QString MappingQuery();
    // The name the program gives itself when it connects: the executable's name, "-", major and
    // minor version.
    static QString ApplicationName();
    // The chunk file of number n.
    QString ChunkFile(int n) const;

private:
    void CloseConnection(bool* ok);
    void EndSession(bool* ok);
    void ClearChunkFiles();

    QuickBooksTransport* transport_;
    bool bConnectionOpen = false;
    bool bSessionBegun = false;
};
