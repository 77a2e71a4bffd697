#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>

// The shared-text table of an older-format workbook (its SST record) and the CONTINUE records
// after it, read as one run of bytes in which a text's characters may break into the next record,
// which then opens with its own flags byte. Every read stays inside the workbook stream.
class BiffSharedTexts
{
public:
    // stream: the workbook stream; first: the SST record's body; next: where the record after it
    // begins.
    BiffSharedTexts(QByteArrayView stream, QByteArrayView first, qsizetype next);

    // The number of texts, or -1 when they do not fit their records. With `each`, every text is
    // handed to it in order, with its place in the table.
    qint64 Read(const std::function<void(quint32 index, const QString& text)>& each = {});

private:
    bool nextPiece();
    bool read(int bytes, quint32* value);
    bool skip(qint64 bytes);
    bool characters(qint64 count, bool wide, QString* text);

    QByteArrayView stream_;
    QByteArrayView piece_;
    qsizetype next_ = 0;
    qsizetype at_ = 0;
};
