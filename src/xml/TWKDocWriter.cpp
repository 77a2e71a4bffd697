#include "xml/TWKDocWriter.h"

#include "app/AnsiText.h"
#include "app/CheckedWrite.h"
#include "app/CipherError.h"
#include "app/OwnerOnly.h"
#include "app/SealedPayload.h"
#include "app/StatusReporter.h"
#include "data/cTWK.h"

#include <algorithm>

namespace {

// The first character of the text that no XML document holds (the control characters but tab,
// line feed and carriage return); -1 when there is none.
qsizetype NoXmlCharacter(const QString& text)
{
    const auto bad = std::find_if(text.cbegin(), text.cend(),
        [](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; });
    return bad == text.cend() ? -1 : bad - text.cbegin();
}

// A text with its control characters shown as their code points.
QString Shown(const QString& text)
{
    QString shown;
    for (const QChar c : text)
        shown += c.unicode() < 0x20 ? QStringLiteral("<U+%1>").arg(c.unicode(), 4, 16, QLatin1Char('0')) : QString(c);
    return shown;
}

} // namespace

TWKDocWriter::TWKDocWriter(DbConnection& db, bool noDetail)
    : db_(db)
{
    cursor_.NoDetail = noDetail;
}

TWKDocWriter::~TWKDocWriter()
{
    // A payload that was not committed is no order file's.
    if (sealed_ || payload_.isOpen()) {
        payload_.close();
        payload_.remove();
    }
}

bool TWKDocWriter::Create(const QString& path)
{
    file_.setFileName(path);
    // Never write in place: an unfinished document must not stand at the path.
    file_.setDirectWriteFallback(false);
    if (!file_.open(QIODevice::WriteOnly) || !OwnerOnly::Restrict(file_))
        return FailFile();
    return true;
}

bool TWKDocWriter::CreateSealed(const QString& payloadPath, const QString& transmittalKey)
{
    payload_.setFileName(payloadPath);
    if (!payload_.open(QIODevice::WriteOnly | QIODevice::Truncate) || !OwnerOnly::Restrict(payload_))
        return FailFile(payload_);
    try {
        sealed_ = std::make_unique<SealedPayload>(transmittalKey.toLatin1(), [this](QByteArrayView lines) {
            if (!CheckedWrite::Put(payload_, lines))
                throw CipherError(CipherError::TargetUnwritable, QString());
        });
    } catch (const CipherError& e) {
        return payload_.error() != QFileDevice::NoError ? FailFile(payload_) : Fail(e.description());
    }
    return true;
}

bool TWKDocWriter::Start()
{
    return Line(cXMLExport::GetStartElement());
}

bool TWKDocWriter::StartCompany(const SqlStatement& firstRow)
{
    cursor_.adbDB1 = &db_;
    if (!cursor_.OpenItem(firstRow))
        return Fail(kCursorFailed);
    company_ = cursor_.CurrentKey().CompanyID;
    const std::optional<QString> line = cursor_.GetStartCompanyElement();
    cursor_.Reset();
    return line ? Line(*line) : Fail(cursor_.LastError());
}

bool TWKDocWriter::WriteBatch(
    const SqlStatement& firstRecipient, const QList<RecipientSelection>& recipients, bool* written)
{
    if (written)
        *written = false;
    cursor_.adbDB1 = &db_;
    if (!cursor_.OpenItem(firstRecipient))
        return Fail(kCursorFailed);
    if (!cursor_.MoveNextRecip()) {
        cursor_.Reset();
        return true;
    }
    const std::optional<QString> start = cursor_.GetStartBatchElement();
    cursor_.Reset();
    if (!start)
        return Fail(cursor_.LastError());
    // The batch's field elements end with a line end of their own: one empty line follows.
    if (!Line(*start))
        return false;
    for (const RecipientSelection& selection : recipients) {
        if (!WriteRecipients(selection))
            return false;
    }
    if (written)
        *written = true;
    return Line(cXMLExport::GetEndBatchElement());
}

bool TWKDocWriter::WriteRecipients(const RecipientSelection& selection)
{
    // One statement reads the selection's recipients whole, row by row: an order of 100,000
    // recipients is no longer 100,000 look-ups.
    StatusReporter& status = StatusReporter::current();
    const auto progress = [&] {
        status.SetStatusText(QStringLiteral("Processed %1 recipients....").arg(written_.size()));
        status.ProcessEvents();
    };
    cTWK& twk = cTWK::Instance();
    const auto write = [&](cBatch& item) {
        const cRecipient& r = *item.Recipient;
        const std::optional<QString> start = cXMLExport::RecipientElement(item, cursor_.NoDetail);
        if (!start)
            return Fail(QStringLiteral("0:The form record of recipient %1 of batch %2 of company %3 cannot be written.")
                            .arg(r.Seq)
                            .arg(r.BatchID, r.CompanyID));
        const QString whose = QStringLiteral("recipient %1 of the batch %2 of ").arg(r.Seq).arg(Shown(r.BatchID));
        if (!Line(*start, whose) || !Line(cXMLExport::GetEndRecipientElement()))
            return false;
        written_.append({r.CompanyID, r.FormID, r.BatchID, r.Seq});
        // The status line and the window's events at the first recipient and then every few
        // hundred: at every one they cost more than writing it.
        if (written_.size() == 1 || written_.size() % kProgressEvery == 0)
            progress();
        return true;
    };
    if (twk.ForEachRecipientItem(
            selection.CompanyID, selection.FormID, selection.BatchID, selection.Condition, write)) {
        if (!written_.isEmpty() && written_.size() % kProgressEvery != 0)
            progress();
        return true;
    }
    if (error_.isEmpty())
        error_ = twk.LastError().number + u':' + twk.LastError().text;
    return false;
}

bool TWKDocWriter::EndCompany()
{
    return Line(cXMLExport::GetEndCompanyElement());
}

bool TWKDocWriter::End()
{
    return Line(cXMLExport::GetEndElement());
}

bool TWKDocWriter::Commit()
{
    if (!sealed_)
        return CheckedWrite::Commit(file_) || FailFile();
    try {
        hash_ = sealed_->finish();
    } catch (const CipherError& e) {
        return payload_.error() != QFileDevice::NoError ? FailFile(payload_) : Fail(e.description());
    }
    if (!CheckedWrite::Flush(payload_))
        return FailFile(payload_);
    payload_.close();
    sealed_.reset();
    return true;
}

bool TWKDocWriter::Line(const QString& text, const QString& whose)
{
    // A value stored before such characters were refused would make the document unreadable.
    if (const qsizetype bad = NoXmlCharacter(text); bad >= 0) {
        const qsizetype open = text.lastIndexOf(u'<', bad);
        const qsizetype end = open < 0 ? -1 : text.indexOf(u'>', open);
        const QString element = end < 0 ? QString() : text.mid(open + 1, end - open - 1);
        return Fail(QStringLiteral("0:The document was not written: the %1 of %2the company %3 holds the control "
                                   "character U+%4, which an XML document cannot hold. Correct it first.")
                        .arg(element.isEmpty() ? QStringLiteral("data") : element, whose, Shown(company_))
                        .arg(text[bad].unicode(), 4, 16, QLatin1Char('0')));
    }
    line_ = AnsiText::Encode(text);
    line_.append("\r\n");
    if (!sealed_)
        return CheckedWrite::Put(file_, line_) || FailFile();
    try {
        sealed_->write(line_);
    } catch (const CipherError& e) {
        return payload_.error() != QFileDevice::NoError ? FailFile(payload_) : Fail(e.description());
    }
    return true;
}

bool TWKDocWriter::Fail(const QString& message)
{
    error_ = message;
    if (file_.isOpen())
        file_.cancelWriting();
    if (sealed_ || payload_.isOpen()) {
        payload_.close();
        payload_.remove();
        sealed_.reset();
    }
    return false;
}

bool TWKDocWriter::FailFile()
{
    return FailFile(file_);
}

bool TWKDocWriter::FailFile(const QFileDevice& file)
{
    return Fail(QString::number(file.error()) + u':' + CheckedWrite::Failure(QStringLiteral("the file"), file));
}
