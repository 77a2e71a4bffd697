#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <deque>

// Writes small older-format workbooks (BIFF8 records in an OLE2 compound file, or BIFF5 ones, as
// Excel 5 and 95 wrote them) for the import tests, since no tool on the build machines writes that
// format. It knows only what the tests need: text (shared, or in the cell's own record), numbers,
// dates by the built-in date formats, and formulas with a stored number, text or error result;
// any other record goes in as given (Record), so a customer's workbook, as tools/ xls record dump
// shows it, can be written again with made-up values. Its shared-text table can be laid out as long
// tables are: broken over CONTINUE records, with texts carrying rich-text runs and a phonetic block.
// A BIFF5 workbook has no shared texts: every text is kept in its cell's own record, in bytes of
// the code page the workbook names.
class BiffWriter
{
public:
    class Sheet
    {
    public:
        void Text(int row, int column, const QString& text);
        void Label(int row, int column, const QString& text); // a text kept in the cell's own record
        // A shared text with `runs` rich-text runs and a phonetic block of `phoneticBytes` bytes.
        void RichText(int row, int column, const QString& text, int runs, int phoneticBytes);
        void Number(int row, int column, double value);
        void Date(int row, int column, double serial); // format m/d/yyyy
        void DateTime(int row, int column, double serial); // format m/d/yy h:mm
        // Numbers as spreadsheets keep most of them: an RK number (a 30-bit whole number or the top
        // 30 bits of a double, perhaps in hundredths), alone or a run of them along a row; xf 1 is
        // the date format.
        void Rk(int row, int column, quint32 rk, quint16 xf = 0);
        void MulRk(int row, int firstColumn, const QList<quint32>& rks);
        void Blanks(int row, int firstColumn, int count); // formatted cells without a value
        void Boolean(int row, int column, bool value);
        void ErrorValue(int row, int column, quint8 errorCode);
        void FormulaNumber(int row, int column, double result);
        void FormulaText(int row, int column, const QString& result);
        void FormulaError(int row, int column, quint8 errorCode); // 0x07 is #DIV/0!
        // A formula with a text result whose STRING record holds `body` and whose CONTINUE records
        // after it hold `continues`, as given: a text its records hold whole, carry on or cut short.
        void FormulaTextRecords(int row, int column, const QByteArray& body, const QList<QByteArray>& continues = {});
        // BIFF5: a text kept in the cell's own record as these bytes, whatever the code page.
        void LabelBytes(int row, int column, const QByteArray& bytes);
        // Any record, among the sheet's cells where it is written.
        void Record(quint16 type, const QByteArray& body);

    private:
        friend class BiffWriter;
        Sheet(BiffWriter& book, QString name)
            : book_(book)
            , name_(std::move(name))
        { }
        void cell(int row, int column);

        BiffWriter& book_;
        QString name_;
        QByteArray records_;
        int rows_ = 0;
        int columns_ = 0;
    };

    Sheet& AddSheet(const QString& name);
    void Set1904(bool on) { date1904_ = on; }
    // Writes BIFF5 (Excel 5 and 95) in a stream named "Book": its texts in bytes of `encoding` (a
    // name QStringEncoder knows), under a CODEPAGE record of codePage (none for 0).
    void SetBiff5(quint16 codePage, const QByteArray& encoding);
    // Breaks the shared-text table into records of at most `pieceBytes` bytes, inside a text's
    // characters, its runs or its phonetic block alike (a record that breaks characters is followed
    // by one that opens with their flags byte); texts of characters below U+0100 are kept one byte a
    // character, as spreadsheets keep them. 0 (the default) keeps the table in one record.
    void SplitSharedTexts(int pieceBytes) { sharedPiece_ = pieceBytes; }
    // Puts `count` empty texts at the end of the shared-text table, named by no cell.
    void AddEmptySharedTexts(quint32 count) { emptyTexts_ = count; }
    bool Write(const QString& path) const;
    // The file's bytes: its one workbook stream ("Workbook", or "Book" for BIFF5) in a compound file.
    QByteArray File() const;
    // The workbook stream alone.
    QByteArray Stream() const;
    // An entry of a compound file's root: a stream of 4096 bytes or more; with sameAs, one that lies
    // about standing in the sectors of the entry of that index; with no name, an unused entry.
    struct CompoundEntry
    {
        QString name;
        QByteArray bytes;
        int sameAs = -1;
    };
    // A compound file of these entries, in this order in its directory: the header sector, the
    // streams from sector 0, the directory, the allocation table, the list of its sectors beyond
    // the header's 109.
    static QByteArray Compound(const QList<CompoundEntry>& entries);

private:
    struct SharedText
    {
        QString text;
        int runs = 0;
        int phoneticBytes = 0;
        bool operator==(const SharedText&) const = default;
    };
    quint32 shared(const SharedText& text);
    QByteArray sharedTexts() const;
    // A text as the workbook keeps it in a record of its own: BIFF8's count, flags and UTF-16, or
    // BIFF5's count and bytes of the code page.
    QByteArray text(const QString& text, bool shortCount) const;

    std::deque<Sheet> sheets_;
    QList<SharedText> strings_;
    QHash<QString, quint32> plainStrings_; // the texts without runs or phonetic block, by their text
    int sharedPiece_ = 0;
    quint32 emptyTexts_ = 0;
    bool date1904_ = false;
    bool biff5_ = false;
    quint16 codePage_ = 0x04B0;
    QByteArray encoding_;
};
