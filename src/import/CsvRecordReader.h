#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <memory>

// Reads a comma-separated file record by record, streaming, with bounded memory.
//
// Quoting follows RFC 4180: a field that begins with a quotation mark runs to the closing one and
// may hold commas, line breaks and doubled quotation marks (each read as one); after the closing
// mark comes the comma or the line end, and anything else is a fault (a quotation mark missing or
// not doubled would otherwise stitch lines together). A field that does not begin with one is
// taken as it stands, quotation marks and all, so files written without quoting read as they
// always did. Lines end in CR LF, LF or CR; empty lines are skipped. A UTF-8
// byte-order mark is dropped; without one, each field is read as UTF-8 when it is valid UTF-8 and
// as Windows-1252 otherwise (spreadsheets save "CSV" in either).
class CsvRecordReader
{
public:
    enum class Step
    {
        Record,
        End,
        Failed
    };

    bool Open(const QString& path, QString* error);
    // The same reading over bytes in memory; name stands for the file in messages.
    void Open(const QByteArray& bytes, const QString& name);
    // The next record into fields, with the line on which it begins. Failed leaves the reason in
    // error (naming the file and the line) and the reader closed.
    Step Next(QStringList& fields, qint64& firstLine, QString* error);
    void Close();
    bool IsOpen() const { return device_ && device_->isOpen(); }

private:
    bool fill();
    bool atEnd();
    QString decode(const QByteArray& raw) const;
    Step fail(QString* error, const QString& text);

    void start();

    std::unique_ptr<QIODevice> device_;
    QString path_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    qint64 line_ = 1;
    bool skipLineFeed_ = false;
    bool utf8_ = false;
};
