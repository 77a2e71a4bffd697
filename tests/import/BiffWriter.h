#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <deque>

// Writes small older-format workbooks (BIFF8 records in an OLE2 compound file) for the import tests,
// since no tool on the build machines writes that format. It knows only what the tests need: text
// (shared, or in the cell's own record), numbers, dates by the built-in date formats, and formulas
// with a stored number, text or error result. Its shared-text table can be laid out as long tables
// are: broken over CONTINUE records, with texts carrying rich-text runs and a phonetic block.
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
        void Date(int row, int column, double serial);     // format m/d/yyyy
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

    private:
        friend class BiffWriter;
        Sheet(BiffWriter& book, QString name) : book_(book), name_(std::move(name)) {}
        void cell(int row, int column);

        BiffWriter& book_;
        QString name_;
        QByteArray records_;
        int rows_ = 0;
        int columns_ = 0;
    };

    Sheet& AddSheet(const QString& name);
    void Set1904(bool on) { date1904_ = on; }
    // Breaks the shared-text table into records of at most `pieceBytes` bytes, inside a text's
    // characters, its runs or its phonetic block alike (a record that breaks characters is followed
    // by one that opens with their flags byte); texts of characters below U+0100 are kept one byte a
    // character, as spreadsheets keep them. 0 (the default) keeps the table in one record.
    void SplitSharedTexts(int pieceBytes) { sharedPiece_ = pieceBytes; }
    bool Write(const QString& path) const;
    // The file's bytes: the header sector, the workbook stream from sector 0, one directory sector,
    // then the allocation table.
    QByteArray File() const;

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
    QByteArray workbookStream() const;

    std::deque<Sheet> sheets_;
    QList<SharedText> strings_;
    int sharedPiece_ = 0;
    bool date1904_ = false;
};
